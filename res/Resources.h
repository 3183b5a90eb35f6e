#pragma once

#include <QIcon>
#include <QPixmap>

// Numbered pictures of the program, drawn by us as SVG and compiled in.
namespace res {

constexpr int IDI_MAIN = 128;        // window, tray and about-box icon
constexpr int IDI_SOUND_ON = 179;    // mute control: sound on
constexpr int IDI_MUTED = 180;       // mute control: muted
constexpr int IDI_TRAY_A = 184;      // tray animation, first frame
constexpr int IDI_TRAY_B = 185;      // tray animation, second frame
constexpr int IDB_IDLE = 134;        // 80 x 80, the video view with nothing open
constexpr int IDB_AUDIO = 202;       // 80 x 80, the video view while sound plays
constexpr int IDB_KIND_ICONS = 161;  // 64 x 16 strip: image, audio, video, Flash; white is the mask

// Makes the compiled-in resources of this static library available; call once
// before the first picture is loaded (LoadBitmap and LoadIcon also call it).
void InitResources();

// The bitmap `id` at its own size; a null pixmap for an unknown id.
QPixmap LoadBitmap(int id);
// The icon `id`, rendered at the usual sizes; a null icon for an unknown id.
QIcon LoadIcon(int id);
// The 16 x 16 playlist icon of a media kind 0..3 (image, audio, video, Flash),
// cut from the strip 161 with its white turned transparent; null for other kinds.
QPixmap LoadKindIcon(int kind);

}  // namespace res
