#pragma once

#include <QString>

// The main window's caption for what the media player has open.
namespace caption {

// Longest caption; longer ones lose the end of the file name.
constexpr int kMaxCaptionLength = 259;

// The part of `path` after its last "\" or "/" (the whole path when it has neither).
QString GetFileName(const QString& path);

// "Image", "Audio", "Video", "Flash" for kinds 0..3; empty for any other kind.
QString KindWord(int kind);

struct FileCaptionState {
    QString path;  // empty when no file is current
    int kind = 9;
    bool muted = false;
    bool paused = false;
    double rate = 1.0;
    double scale = 1.0;
};

// "Korvane" with no file; "name [Flash] " for a movie; otherwise
// "name [Kind] " followed by "(Muted)", "(Paused)", "(Rate:r)" and "(Scale:s)" as they apply.
QString FileCaption(const FileCaptionState& state);

struct DvdCaptionState {
    bool muted = false;
    bool paused = false;
    int domain = 1;  // 4 is the title domain
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    unsigned title = 0;
    unsigned chapter = 0;
    double rate = 1.0;
};

// "Korvane " followed by "(Muted)", "(Paused)", " [Title t Chapter c] " while a
// title plays, and the rate text.
QString DvdCaption(const DvdCaptionState& state);

}  // namespace caption
