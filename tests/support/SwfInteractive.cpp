/*
 * Builds tag bodies for interactive test movies by writing the fields of each in file order.
 * Callers give sizes in pixels, which become twips here, and actions already assembled to bytes.
 * The bodies refer to characters by id and carry no tag header, so the caller wraps them and keeps
 * ids and depths consistent.
 */
#include "tests/support/SwfInteractive.h"

#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

namespace SwfInteractive {

namespace {

constexpr int kTwips = 20;

void cString(SwfBitWriter& w, const QString& text)
{
    w.bytes(text.toUtf8());
    w.u8(0);
}

// 256 is 1.0 in the colour transform, so with the identity matrix the character shows unchanged.
QByteArray buttonRecord(uint8_t states, uint16_t character, uint16_t depth)
{
    SwfBitWriter w;
    w.u8(states);
    w.u16(character);
    w.u16(depth);
    w.bytes(SwfTagBuilder::matrix(QTransform()));
    w.bytes(SwfTagBuilder::colorTransform(256, 256, 256, 256));
    return w.data();
}

}  // namespace

QByteArray square(uint16_t id, int sizePx, const QColor& colour)
{
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(colour)).rect(0, 0, sizePx * kTwips, sizePx * kTwips);
    return shape.body(id, 0, sizePx * kTwips, 0, sizePx * kTwips);
}

QByteArray placeNamed(uint16_t depth, uint16_t character, const QString& name, int xPx, int yPx,
                      const std::vector<ClipHandler>& handlers)
{
    SwfBitWriter w;
    // The flags announce character, matrix and name, plus clip actions when there are handlers:
    // 0x26 or 0xA6. They must match the fields written below.
    w.u8(static_cast<uint8_t>(0x02 | 0x04 | 0x20 | (handlers.empty() ? 0 : 0x80)));
    w.u16(depth);
    w.u16(character);
    w.bytes(SwfTagBuilder::matrix(QTransform::fromTranslate(xPx * kTwips, yPx * kTwips)));
    cString(w, name);
    if (!handlers.empty()) {
        // The format wants the union of all event bits ahead of the handlers.
        uint32_t all = 0;
        for (const ClipHandler& h : handlers)
            all |= h.events;
        w.u16(0);
        w.u32(all);
        for (const ClipHandler& h : handlers) {
            w.u32(h.events);
            const bool keyPress = h.events & (1u << 17);
            // The key byte counts towards the length: 10 action bytes with a key press give 11.
            w.u32(static_cast<uint32_t>(h.actions.size() + (keyPress ? 1 : 0)));
            if (keyPress)
                w.u8(h.keyCode);
            w.bytes(h.actions);
        }
        // A zero event word ends the list.
        w.u32(0);
    }
    return w.data();
}

QByteArray button(uint16_t id, uint16_t upShape, uint16_t overShape, const std::vector<ButtonHandler>& handlers,
                  bool trackAsMenu)
{
    SwfBitWriter w;
    w.u16(id);
    w.u8(trackAsMenu ? 1 : 0);
    QByteArray records = buttonRecord(0x01 | 0x08, upShape, 1);  // up, hit
    records.append(buttonRecord(0x02 | 0x04, overShape, 2));     // over, down
    records.append('\0');
    // Counted from the offset field itself, hence the 2 for its own size; 0 means no actions.
    w.u16(handlers.empty() ? 0 : static_cast<uint16_t>(2 + records.size()));
    w.bytes(records);
    for (size_t i = 0; i < handlers.size(); ++i) {
        const ButtonHandler& h = handlers[i];
        const bool last = i + 1 == handlers.size();
        // Covers this size field and the condition, 2 bytes each; 0 marks the last handler.
        w.u16(last ? 0 : static_cast<uint16_t>(4 + h.actions.size()));
        // The key code takes the top seven bits: 13 becomes 0x1A00.
        const uint16_t condition = static_cast<uint16_t>(h.conditions | (h.keyCode << 9));
        w.u16(condition);
        w.bytes(h.actions);
    }
    return w.data();
}

QByteArray exportAsset(uint16_t id, const QString& name)
{
    SwfBitWriter w;
    w.u16(1);
    w.u16(id);
    cString(w, name);
    return w.data();
}

}  // namespace SwfInteractive
