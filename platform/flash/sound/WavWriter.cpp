/*
 * Writes the collected samples as a 44-byte header and little-endian 16-bit data.
 */
#include "platform/flash/sound/WavWriter.h"

#include <QDataStream>
#include <QSaveFile>

namespace flash {

bool WavWriter::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(m_samples.size() * 2);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // Plain PCM, two channels, so four bytes a sample pair: 44100 Hz gives 176400 bytes a second.
    out << quint32(16) << quint16(1) << quint16(2) << quint32(m_rate) << quint32(m_rate * 4) << quint16(4)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (int16_t sample : m_samples)
        out << qint16(sample);
    // QSaveFile puts the file in place only on commit, so a failed write leaves an existing one
    // untouched.
    return out.status() == QDataStream::Ok && file.commit();
}

}  // namespace flash
