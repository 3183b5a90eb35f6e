#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <vector>

// Tag bodies for movies people interact with: named clips with clip
// actions, buttons with conditional actions, exported symbols.
namespace SwfInteractive {

// A DefineShape body: a filled square of `sizePx` pixels from the origin.
QByteArray square(uint16_t id, int sizePx, const QColor& colour);

// One onClipEvent handler: the format's event bits, the key of a key press, the actions.
struct ClipHandler {
    uint32_t events = 0;
    uint8_t keyCode = 0;
    QByteArray actions;  // assembled
};
// A PlaceObject2 body placing `character` at `depth` under `name`, moved by
// `xPx`, `yPx`, with clip actions (SWF 6 and later).
QByteArray placeNamed(uint16_t depth, uint16_t character, const QString& name, int xPx = 0, int yPx = 0,
                      const std::vector<ClipHandler>& handlers = {});

// One conditional action of a button: transition bits and/or a key-press code.
struct ButtonHandler {
    uint16_t conditions = 0;
    uint8_t keyCode = 0;
    QByteArray actions;  // assembled
};
// A DefineButton2 body: `upShape` shows when up, `overShape` when over and
// down; the hit area is `upShape`.
QByteArray button(uint16_t id, uint16_t upShape, uint16_t overShape, const std::vector<ButtonHandler>& handlers,
                  bool trackAsMenu = false);

// An ExportAssets body naming one character.
QByteArray exportAsset(uint16_t id, const QString& name);

}  // namespace SwfInteractive
