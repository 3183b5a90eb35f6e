/*
 * Splits an FLV file, read whole into memory, into its audio and video packets in file order, and
 * builds fixture paths from an environment variable.
 */
#include "FlvPackets.h"

#include <QFile>

std::vector<FlvPacket> readFlvPackets(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray flv = file.readAll();
    auto byteAt = [&](qsizetype i) { return uint8_t(flv[i]); };
    auto u24 = [&](qsizetype i) { return (byteAt(i) << 16) | (byteAt(i + 1) << 8) | byteAt(i + 2); };
    std::vector<FlvPacket> packets;
    qsizetype at = 9 + 4;  // header, first previous-tag size
    while (at + 11 <= flv.size()) {
        const uint8_t type = byteAt(at);
        const int size = u24(at + 1);
        const qsizetype body = at + 11;
        // A tag cut short by the end of the file ends the walk; the packets before it are kept.
        if (body + size > flv.size())
            break;
        if ((type == 8 || type == 9) && size > 1)
            packets.push_back({type == 8, byteAt(body), flv.mid(body + 1, size - 1)});
        // Skips the four-byte tag size after each body: a tag at 13 with size 5 has its body at 24
        // and the next tag at 33.
        at = body + size + 4;
    }
    return packets;
}

QString soundFixture(const QString& name)
{
    return qEnvironmentVariable("KORVANE_BINARY_DIR") + QStringLiteral("/fixtures/flash-sound/") + name;
}
