/*
 * Converts an image to 32-bit pixels and lays it out in one byte array, with the header fields
 * written little-endian whatever the host's byte order.
 */
#include "platform/dvd/DibImage.h"

#include <QtEndian>

#include <cstring>

namespace dvd {

QByteArray packedDib(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    const int rowBytes = width * 4;
    QByteArray dib(40 + rowBytes * height, '\0');
    auto* header = reinterpret_cast<uchar*>(dib.data());
    qToLittleEndian<quint32>(40, header);            // biSize
    qToLittleEndian<qint32>(width, header + 4);      // biWidth
    qToLittleEndian<qint32>(height, header + 8);     // biHeight (bottom-up)
    qToLittleEndian<quint16>(1, header + 12);        // biPlanes
    qToLittleEndian<quint16>(32, header + 14);       // biBitCount
    qToLittleEndian<quint32>(0, header + 16);        // BI_RGB
    qToLittleEndian<quint32>(quint32(rowBytes * height), header + 20);  // biSizeImage
    // Rows go in last first: with a height of 3, y = 0 lands in slot 2 and y = 2 in slot 0, right
    // behind the header. Four-byte pixels need no row padding.
    for (int y = 0; y < height; ++y)
        std::memcpy(header + 40 + size_t(height - 1 - y) * rowBytes, rgb.constScanLine(y), size_t(rowBytes));
    return dib;
}

}  // namespace dvd
