/*
 * Turns a probed disc description into plain text, one fact or title per line. The disc-wide lines
 * come first, then four lines for each title, built with the helpers for stream lists, operation
 * masks and times. Nothing is read from the disc here; the text depends only on the structure
 * passed in.
 */
#include "tools/dvdinfo/DvdInfoReport.h"

#include "platform/dvd/UserOperations.h"

namespace {

// Numbers the streams from 0 in list order. Language "en" without channels gives "#0 en"; an
// unknown language shows as "--". The format appears only together with a channel count above 0.
QString streamList(const QList<dvd::DvdStreamInfo>& streams)
{
    QStringList items;
    for (int i = 0; i < streams.size(); ++i) {
        const auto& stream = streams[i];
        QString item = QStringLiteral("#%1 %2").arg(i).arg(stream.language.isEmpty() ? QStringLiteral("--")
                                                                                      : stream.language);
        if (stream.channels > 0)
            item += QStringLiteral(" %1 %2ch").arg(stream.format).arg(stream.channels);
        items.append(item);
    }
    return items.isEmpty() ? QStringLiteral("none") : items.join(QStringLiteral(", "));
}

// Walks bits 0 to 24 from the lowest up, so names come out in bit order; higher bits are ignored.
// A mask of 0x5 lists the names for 0x1 and 0x4.
QString uopNames(quint32 mask)
{
    QStringList names;
    for (int bit = 0; bit < 25; ++bit)
        if (mask & (1u << bit))
            names.append(QString::fromLatin1(dvd::uopName(1u << bit)));
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(' '));
}

// Hours are not wrapped or padded, the other fields are. 3723045 ms gives 1:02:03.045.
QString clock(qint64 ms)
{
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000)
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

}  // namespace

QString dvdInfoReport(const dvd::DvdDiscInfo& disc)
{
    QString text;
    text += QStringLiteral("source: %1\n").arg(disc.device);
    text += QStringLiteral("first-play chain: %1\n").arg(disc.hasFirstPlay ? "yes" : "no");
    text += QStringLiteral("menus: %1\n").arg(disc.hasMenus ? "yes" : "no");
    text += QStringLiteral("menu languages: %1\n")
                .arg(disc.menuLanguages.isEmpty() ? QStringLiteral("none") : disc.menuLanguages.join(QLatin1Char(' ')));
    text += QStringLiteral("titles: %1\n").arg(disc.titles.size());
    for (const auto& title : disc.titles) {
        // The arguments fill %1 to %9 in turn, so their order must match the text.
        text += QStringLiteral("title %1: title set %2, %3 chapters, %4 angles, %5, %6x%7 %8:%9\n")
                    .arg(title.number)
                    .arg(title.titleSet)
                    .arg(title.chapters)
                    .arg(title.angles)
                    .arg(clock(title.durationMs))
                    .arg(title.video.ulSourceResolutionX)
                    .arg(title.video.ulSourceResolutionY)
                    .arg(title.video.ulAspectX)
                    .arg(title.video.ulAspectY);
        text += QStringLiteral("  audio: %1\n").arg(streamList(title.audio));
        text += QStringLiteral("  subpictures: %1\n").arg(streamList(title.subpictures));
        text += QStringLiteral("  forbidden: %1\n").arg(uopNames(title.prohibitedOps));
    }
    // Left out entirely when no cell is affected.
    if (disc.cellsPastEnd > 0)
        text += QStringLiteral("damaged: %1 cells point past the end of their video\n").arg(disc.cellsPastEnd);
    return text;
}
