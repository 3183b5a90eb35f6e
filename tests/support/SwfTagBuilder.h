#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <vector>

// Tag bodies for render tests: display-list changes, sprites, bitmaps, fonts
// and texts. Shapes come from SwfShapeBuilder.
namespace SwfTagBuilder {

enum Code : uint16_t {
    DoAction = 12,
    DoInitAction = 59,
    DefineShape3 = 32,
    PlaceObject2 = 26,
    PlaceObject3 = 70,
    RemoveObject2 = 28,
    DefineSprite = 39,
    DefineBitsJPEG2 = 21,
    DefineBitsJPEG3 = 35,
    DefineBitsJPEG4 = 90,
    DefineButton = 7,
    DefineButtonCxform = 23,
    DefineScalingGrid = 78,
    ExportAssets = 56,
    ImportAssets = 57,
    ImportAssets2 = 71,
    DefineBitsLossless = 20,
    DefineBitsLossless2 = 36,
    DefineFont2 = 48,
    DefineText = 11,
    DefineEditText = 37,
    DefineButton2 = 34,
    DefineMorphShape = 46,
};

QByteArray matrix(const QTransform& m);
// A CXFORMWITHALPHA; mult in 1/256 units (256 = unchanged), add in 0..255 units.
QByteArray colorTransform(int rMult, int gMult, int bMult, int aMult, int rAdd = 0, int gAdd = 0, int bAdd = 0,
                          int aAdd = 0);

struct Place {
    uint16_t depth = 1;
    std::optional<uint16_t> character = {};
    std::optional<QTransform> matrix = {};
    std::optional<QByteArray> colorTransform = {};  // from colorTransform()
    std::optional<uint16_t> ratio = {};
    std::optional<uint16_t> clipDepth = {};
    bool move = false;
    // PlaceObject3 only.
    std::optional<QByteArray> filters = {};  // a SwfFilterBuilder::list()
    std::optional<uint8_t> blendMode = {};
    std::optional<bool> cacheAsBitmap = {};
    std::optional<QColor> background = {};
};
QByteArray placeObject2(const Place& place);
QByteArray placeObject3(const Place& place);
QByteArray removeObject2(uint16_t depth);

struct Tag {
    uint16_t code;
    QByteArray body;
};
// A DefineSprite body: the tags of each frame, a ShowFrame after each.
QByteArray sprite(uint16_t id, const std::vector<std::vector<Tag>>& frames);

// DefineBitsLossless (format 5, opaque) or DefineBitsLossless2 (premultiplied ARGB).
QByteArray lossless(uint16_t id, const QImage& image, bool withAlpha);
// DefineBitsLossless with a colour table (format 3): `indices` row by row.
QByteArray losslessColorMapped(uint16_t id, int width, int height, const std::vector<QColor>& table,
                               const std::vector<uint8_t>& indices);
// A DefineBitsLossless of one colour (colour-mapped, so large ones stay small).
QByteArray losslessFilled(uint16_t id, int width, int height, const QColor& colour);
QByteArray jpeg2(uint16_t id, const QImage& image);
// A DefineBitsJPEG2 body holding `encoded` as it stands: JPEG, PNG or GIF data, or anything else.
QByteArray jpeg2Holding(uint16_t id, const QByteArray& encoded);
// DefineBitsJPEG3: a JPEG picture and a separate alpha plane (one byte per pixel).
QByteArray jpeg3(uint16_t id, const QImage& image, const std::vector<uint8_t>& alpha);
// DefineBitsJPEG4: as DefineBitsJPEG3, with the deblocking strength (8.8 fixed point; 256 is 1.0).
QByteArray jpeg4(uint16_t id, const QImage& image, const std::vector<uint8_t>& alpha, uint16_t deblocking);

// DefineScalingGrid: the grid of character `id`, in twips.
QByteArray scalingGrid(uint16_t id, int xMin, int xMax, int yMin, int yMax);
// ExportAssets, ImportAssets (version 1) or ImportAssets2 (2): ids and names.
QByteArray exportAssets(const std::vector<std::pair<uint16_t, QString>>& assets);
QByteArray importAssets(const QString& url, const std::vector<std::pair<uint16_t, QString>>& assets, int version = 1);

struct Glyph {
    uint16_t code;
    QByteArray shape;  // SwfShapeBuilder::shapeRecords() of the outline, 1024 units per em
    int16_t advance;
};
QByteArray font2(uint16_t id, const QString& name, const std::vector<Glyph>& glyphs, int ascent, int descent);

struct TextRun {
    uint16_t font;
    QColor color;
    int height;  // twips
    int x, y;
    std::vector<std::pair<int, int>> glyphs;  // glyph index, advance
};
QByteArray text(uint16_t id, int xMin, int xMax, int yMin, int yMax, const std::vector<TextRun>& runs);

}  // namespace SwfTagBuilder
