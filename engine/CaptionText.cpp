/*
 * Composes captions from a snapshot of the playback state by joining pieces that are empty when
 * they do not apply. Both kinds of caption are held to kMaxCaptionLength, but a file caption
 * shortens the name to save the marks behind it, while a DVD caption is simply cut at its end.
 * Nothing is remembered between calls.
 */
#include "engine/CaptionText.h"

#include <algorithm>

namespace caption {
namespace {

const QString kProductName = QStringLiteral("Korvane");

// "(Rate:1.25)", empty at the normal rate; at most 19 characters are kept.
QString RateText(double rate)
{
    // The comparison is exact: a rate of 1.001 is still shown, as 1.00.
    if (rate == 1.0)
        return {};
    return QString::asprintf("(Rate:%2.2f)", rate).left(19);
}

QString ScaleText(double scale)
{
    if (scale == 1.0)
        return {};
    return QString::asprintf("(Scale:%2.2f)", scale);
}

// Name followed by `rest`, the name cut short so the whole stays within bounds.
QString Bounded(const QString& name, const QString& rest)
{
    // With " [Video] " as the rest, 9 of the 259 characters are used and the name keeps 250. A
    // rest longer than the limit leaves no name and is itself cut.
    const qsizetype room = std::max<qsizetype>(0, kMaxCaptionLength - rest.size());
    return (name.left(room) + rest).left(kMaxCaptionLength);
}

}  // namespace

QString GetFileName(const QString& path)
{
    // lastIndexOf gives -1 when nothing is found, so the larger value is the last separator of
    // either kind. A path ending in one yields an empty name.
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('\\')),
                                         path.lastIndexOf(QLatin1Char('/')));
    return separator < 0 ? path : path.mid(separator + 1);
}

QString KindWord(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("Image");
    case 1: return QStringLiteral("Audio");
    case 2: return QStringLiteral("Video");
    case 3: return QStringLiteral("Flash");
    default: return {};
    }
}

QString FileCaption(const FileCaptionState& state)
{
    if (state.path.isEmpty())
        return kProductName;
    const QString name = GetFileName(state.path);
    const QString kind = QStringLiteral(" [%1] ").arg(KindWord(state.kind));
    // Movies return before the flags are built, so muting, pausing, rate and scale do not show for
    // them.
    if (state.kind == 3)
        return Bounded(name, kind);
    const QString flags = (state.muted ? QStringLiteral("(Muted)") : QString())
                          + (state.paused ? QStringLiteral("(Paused)") : QString())
                          + RateText(state.rate) + ScaleText(state.scale);
    return Bounded(name, kind + flags);
}

QString DvdCaption(const DvdCaptionState& state)
{
    QString titleText;
    // A position of 0:00:00 counts as unknown, so the title text waits for the first full second.
    const bool timeKnown = state.hours != 0 || state.minutes != 0 || state.seconds != 0;
    if (state.domain == 4 && timeKnown)
        titleText = QStringLiteral(" [Title %1 Chapter %2] ").arg(state.title).arg(state.chapter);
    return (kProductName + QLatin1Char(' ')
            + (state.muted ? QStringLiteral("(Muted)") : QString())
            + (state.paused ? QStringLiteral("(Paused)") : QString())
            + titleText + RateText(state.rate))
        .left(kMaxCaptionLength);
}

}  // namespace caption
