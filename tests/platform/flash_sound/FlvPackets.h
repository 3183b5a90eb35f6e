#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The packets of an FLV file as ffmpeg wrote them: for audio, the leading byte
// is the SWF sound format byte; for video, it holds the frame type and codec.
struct FlvPacket {
    bool audio = false;
    uint8_t header = 0;
    QByteArray data;  // after the leading byte
};
std::vector<FlvPacket> readFlvPackets(const QString& path);

// Where the test fixtures made by make-fixtures.sh are.
QString soundFixture(const QString& name);
