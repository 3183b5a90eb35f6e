#pragma once

#include "platform/flash/swf/ClipActions.h"
#include "platform/flash/swf/ColorTransform.h"
#include "platform/flash/swf/DisplayEffects.h"
#include "platform/flash/swf/ShapeGeometry.h"
#include "platform/flash/swf/DisplayTimeline.h"
#include "platform/flash/swf/VideoFrameDecoder.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace flash {

// A decoded dictionary entry. Characters are immutable once decoded, except
// for caches that depend only on their own data.
struct Character {
    enum class Kind { Shape, MorphShape, Bitmap, Font, Text, EditText, Sprite, Button, Video };

    explicit Character(Kind k, uint16_t characterId) : kind(k), id(characterId) {}
    virtual ~Character() = default;

    const Kind kind;
    const uint16_t id;
};

struct ShapeCharacter : Character {
    explicit ShapeCharacter(uint16_t id) : Character(Kind::Shape, id) {}

    QRectF bounds;
    std::vector<StyleGroup> styles;
    std::vector<GroupPaths> paths;  // built once at decode time
};

struct MorphShapeCharacter : Character {
    explicit MorphShapeCharacter(uint16_t id) : Character(Kind::MorphShape, id) {}

    // The styles and edges at ratio 0 and 65535; entry i of each list pairs up.
    StyleGroup startStyles;
    StyleGroup endStyles;
    std::vector<ShapeEdge> startEdges;
    std::vector<ShapeEdge> endEdges;

    struct Frame {
        StyleGroup styles;
        std::vector<GroupPaths> paths;
    };
    // The shape at `ratio` (0..65535), interpolated once per ratio and kept.
    const Frame& at(uint16_t ratio) const;

private:
    mutable std::map<uint16_t, std::unique_ptr<Frame>> m_frames;
};

class BitmapMemory;

// A bitmap's size is read with its definition; its pixels are decoded when it
// is first drawn and charged to the movie's BitmapMemory, which may take them
// back while the bitmap is not drawn. A picture of more than kMaxFullPixels is
// decoded no larger than it is shown.
struct BitmapCharacter : Character {
    // The picture decoded at `size` (at most the full size); null when damaged.
    using Decoder = std::function<QImage(QSize size)>;

    static constexpr qint64 kMaxFullPixels = 4096 * 4096;

    BitmapCharacter(uint16_t id, QSize size, Decoder decoder, std::shared_ptr<BitmapMemory> memory);
    ~BitmapCharacter() override;

    // In bitmap pixels, as the definition gives it.
    QSize size() const { return m_size; }

    // The picture to draw over the whole size() at `scale` device pixels per
    // bitmap pixel, Format_ARGB32_Premultiplied: the full picture, or a smaller
    // one for a large picture shown small. Null for a damaged picture or one
    // the memory budget refuses.
    const QImage& pixels(double scale) const;
    // The same under a colour transform; the last one asked for is kept.
    const QImage& transformed(const ColorTransform& cx, double scale) const;

    // Gives the decoded pixels back to the movie's BitmapMemory.
    void releasePixels() const;

private:
    QSize decodeSizeFor(double scale) const;
    // Keeps `image` (charging its memory) or gives `held` back; false when refused.
    bool hold(QImage& held, QImage image) const;

    QSize m_size;
    Decoder m_decoder;
    std::shared_ptr<BitmapMemory> m_memory;
    mutable QImage m_pixels;
    mutable bool m_damaged = false;
    mutable ColorTransform m_lastTransform;
    mutable QImage m_lastImage;
};

struct FontCharacter : Character {
    explicit FontCharacter(uint16_t id) : Character(Kind::Font, id) {}

    QString name;
    bool bold = false;
    bool italic = false;
    double emSize = 1024.0;             // glyph units per em (20480 for DefineFont3)
    std::vector<QPainterPath> glyphs;   // in glyph units, y down
    std::vector<double> advances;       // glyph units, when the font has a layout
    double ascent = 0.0;                // glyph units
    double descent = 0.0;
    double leading = 0.0;

    // The character code of each glyph, in glyph order.
    void setCodes(const std::vector<uint16_t>& codes);
    int glyphForCode(uint16_t code) const;  // -1 when absent

private:
    std::unordered_map<uint16_t, int> m_glyphByCode;  // the first glyph of each code
};

// A run of glyphs of one colour, already laid out into one path in text units.
struct TextRun {
    QColor color;
    QPainterPath path;
};

struct TextCharacter : Character {
    explicit TextCharacter(uint16_t id) : Character(Kind::Text, id) {}

    QRectF bounds;
    QTransform matrix;
    std::vector<TextRun> runs;
};

struct EditTextCharacter : Character {
    explicit EditTextCharacter(uint16_t id) : Character(Kind::EditText, id) {}

    static constexpr double kGutter = 40.0;  // between the border and the text, in twips

    QRectF bounds;
    QString text;         // plain text; HTML markup already reduced to lines
    QColor color = Qt::black;
    double height = 240;  // twips
    int align = 0;        // 0 left, 1 right, 2 centre, 3 justify
    double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;
    bool wordWrap = false;
    bool multiline = false;
    bool password = false;
    bool border = false;
    bool html = false;
    bool readOnly = false;   // a dynamic field; an input field otherwise
    bool noSelect = false;
    bool autoSize = false;
    int maxLength = 0;       // 0: no limit
    QString variableName;    // the variable the field shows and edits
    QString initialText;     // as the file gives it, HTML markup included
    QString deviceFontName;  // the font's name, for text drawn with a system font
    bool deviceBold = false;
    bool deviceItalic = false;
    // With an embedded font the text is laid out once into glyph outlines.
    bool usesOutlines = false;
    QPainterPath outlines;
};

struct SpriteCharacter : Character {
    explicit SpriteCharacter(uint16_t id) : Character(Kind::Sprite, id) {}

    DisplayTimeline timeline;
    // DefineScalingGrid: the part that stretches, in the sprite's twips; outside it nothing scales.
    std::optional<QRectF> scalingGrid;
};

struct ButtonCharacter : Character {
    explicit ButtonCharacter(uint16_t id) : Character(Kind::Button, id) {}

    enum State : uint8_t { Up = 1, Over = 2, Down = 4, HitTest = 8 };

    struct Record {
        uint8_t states = 0;
        uint16_t characterId = 0;
        uint16_t depth = 0;
        QTransform matrix;
        ColorTransform colorTransform;
        DisplayEffects effects;
    };
    std::vector<Record> records;
    std::vector<ButtonAction> actions;
    bool trackAsMenu = false;
    std::optional<QRectF> scalingGrid;  // as a sprite's
};

// An embedded video stream (DefineVideoStream) and its coded frames; the
// object placed shows the frame its ratio names.
struct VideoCharacter : Character {
    explicit VideoCharacter(uint16_t id) : Character(Kind::Video, id) {}

    QSize size;  // in pixels
    uint16_t frameCount = 0;
    uint8_t deblocking = 0;
    bool smoothing = false;
    VideoCodec codec = VideoCodec::SorensonH263;
    VideoFrameDecoder::Frames frames;   // inside the movie's VideoFrame tags
    std::shared_ptr<const struct SwfMovie> owner;  // keeps `frames` alive

    // The picture of frame `number`, decoded from the key frame before it when needed.
    const QImage& picture(uint16_t number) const;

private:
    mutable std::unique_ptr<VideoFrameDecoder> m_decoder;
};

}  // namespace flash
