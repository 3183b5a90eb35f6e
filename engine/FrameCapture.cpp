/*
 * Turns a packed bitmap in memory into the bytes of a bitmap file by working out the missing file
 * header, and makes time-stamped names for such files.
 */
#include "engine/FrameCapture.h"

#include <QDateTime>
#include <QtEndian>

namespace frame_capture {

namespace {

void PutLittleEndian16(QByteArray& bytes, int at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void PutLittleEndian32(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

}  // namespace

QByteArray BitmapFile(const QByteArray& packedDib)
{
    constexpr int kFileHeaderSize = 14;
    // The bit count occupies bytes 14 and 15, so 16 bytes are the least that can be read.
    if (packedDib.size() < 16)
        return {};
    const quint32 infoHeaderSize = qFromLittleEndian<quint32>(packedDib.constData());
    const quint16 bitCount = qFromLittleEndian<quint16>(packedDib.constData() + 14);
    // Up to 8 bits per pixel, a table of 4-byte colours precedes the pixels. With a 40-byte info
    // header, 8 bits put the pixels at 40 + 1024 + 14 = 1078, and 24 bits at 54.
    const quint32 colours = bitCount <= 8 ? 1u << bitCount : 0u;
    QByteArray file(kFileHeaderSize, '\0');
    PutLittleEndian16(file, 0, 0x4D42);  // "BM"
    PutLittleEndian32(file, 2, quint32(packedDib.size() + kFileHeaderSize));
    PutLittleEndian32(file, 10, infoHeaderSize + 4 * colours + kFileHeaderSize);
    return file + packedDib;
}

QString CaptureFileName()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("'KorvaneCapture'yyyyMMddHHmmss'.bmp'"));
}

}  // namespace frame_capture
