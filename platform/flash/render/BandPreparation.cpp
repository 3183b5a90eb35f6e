/*
 * Walks a display list depth first, making the data that painting would otherwise make on first
 * use, and tightens the resulting BandUse as it meets content that bands can't share. object()
 * handles one object and goes back through list() for its children, while shapePaths() and path()
 * do the warming. A false return ends the walk at once and means CallingThread. The morph frames
 * are checked after the walk, since making a later one may drop an earlier one.
 */
#include "platform/flash/render/BandPreparation.h"

#include "platform/flash/render/StrokeStyle.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <span>

namespace flash {

namespace {

class Preparation {
public:
    Preparation() : m_scratch(1, 1, QImage::Format_ARGB32_Premultiplied), m_painter(&m_scratch) {}

    // False once something must be painted on the calling thread.
    bool list(const DisplayList& objects)
    {
        for (const auto& object : objects)
            if (!this->object(*object))
                return false;
        return true;
    }

    BandUse use() const { return m_use; }
    // BandUse runs from least to most restrictive, so taking the maximum can tighten the result
    // but not loosen it.
    void limitTo(BandUse use) { m_use = std::max(m_use, use); }

    // A morph shape's cache of frames may have been emptied while later
    // frames were made: then a band would make one again.
    bool morphFramesKept() const
    {
        // Asks for each recorded ratio again and compares addresses; a single frame that comes
        // back elsewhere gives false.
        return std::all_of(m_morphs.begin(), m_morphs.end(),
                           [](const MorphUse& use) { return &use.morph->at(use.ratio) == use.frame; });
    }

private:
    bool object(const DisplayObject& object)
    {
        if (object.textField)
            return false;
        // The walk goes on after a limit, because an object further down may still require the
        // calling thread.
        if (object.drawing)
            limitTo(BandUse::OneThread);
        const Character* c = object.character.get();
        if (c) {
            switch (c->kind) {
            case Character::Kind::Shape: {
                const auto* shape = static_cast<const ShapeCharacter*>(c);
                shapePaths(shape->styles, shape->paths);
                break;
            }
            case Character::Kind::MorphShape: {
                const auto* morph = static_cast<const MorphShapeCharacter*>(c);
                const auto& frame = morph->at(object.ratio);
                m_morphs.push_back({morph, object.ratio, &frame});
                // The frame has one style group, passed as a span of one, so shapePaths() visits
                // at most the first group of paths.
                shapePaths(std::span(&frame.styles, 1), frame.paths);
                break;
            }
            case Character::Kind::Text:
                for (const TextRun& run : static_cast<const TextCharacter*>(c)->runs)
                    path(run.path);
                break;
            // Nothing to prepare for these kinds themselves; what they contain is reached through
            // the object's children below.
            case Character::Kind::Sprite:
            case Character::Kind::Button:
            case Character::Kind::Font:
                break;
            case Character::Kind::EditText:
                return false;
            case Character::Kind::Bitmap:
            case Character::Kind::Video:
                limitTo(BandUse::OneThread);
                break;
            }
        }
        return list(object.children);
    }

    void shapePaths(std::span<const StyleGroup> styles, const std::vector<GroupPaths>& paths)
    {
        // Styles and paths are paired by index, and groups without a partner are skipped.
        for (size_t g = 0; g < paths.size() && g < styles.size(); ++g) {
            for (const FillStyle& fill : styles[g].fills)
                if (fill.kind == FillStyle::Kind::Bitmap)
                    limitTo(BandUse::OneThread);
            for (const FillPath& fill : paths[g].fills)
                path(fill.path);
            for (const LinePath& line : paths[g].lines) {
                path(line.path);
                // Without a matching style there is no width to outline with, so just the line's
                // own path is prepared.
                if (static_cast<size_t>(line.style) >= styles[g].lines.size())
                    continue;
                const LineStyle& style = styles[g].lines[static_cast<size_t>(line.style)];
                if (style.hasFill && style.fill.kind == FillStyle::Kind::Bitmap)
                    limitTo(BandUse::OneThread);
                // This writes into the shared character through a const reference, so it must be
                // done before painting threads read it. The flag spares later calls the work.
                if (!line.outlineMade) {
                    line.outline = StrokeStyle::outline(line.path, style, style.width);
                    line.outlineMade = true;
                }
                path(line.outline);
            }
        }
    }

    // Qt computes a path's bounds and its vector form for the paint engine on
    // first use and keeps them in the path's shared data; a fill into a
    // scratch pixel makes both.
    void path(const QPainterPath& path)
    {
        path.controlPointRect();
        path.boundingRect();
        m_painter.fillPath(path, Qt::black);
    }

    struct MorphUse {
        const MorphShapeCharacter* morph;
        uint16_t ratio;
        const MorphShapeCharacter::Frame* frame;
    };
    std::vector<MorphUse> m_morphs;
    BandUse m_use = BandUse::Parallel;
    // Declared before the painter, which is constructed on it and must be destroyed first.
    QImage m_scratch;
    QPainter m_painter;
};

}  // namespace

BandUse prepareForBands(const DisplayList& list)
{
    Preparation preparation;
    if (!preparation.list(list))
        return BandUse::CallingThread;
    if (!preparation.morphFramesKept())
        preparation.limitTo(BandUse::OneThread);
    return preparation.use();
}

}  // namespace flash
