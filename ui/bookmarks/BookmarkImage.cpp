/*
 * Draws the bookmark icon in code as a red ribbon, notched at the bottom.
 */
#include "ui/bookmarks/BookmarkImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon BookmarkImage()
{
    QPixmap pixmap(16, 16);
    // A new pixmap's contents are undefined, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ribbon;
    ribbon.moveTo(4, 1.5);
    ribbon.lineTo(12, 1.5);
    ribbon.lineTo(12, 14.5);
    ribbon.lineTo(8, 10.5);
    ribbon.lineTo(4, 14.5);
    ribbon.closeSubpath();
    painter.setPen(QPen(QColor(0x8B, 0x1A, 0x1A), 1));
    painter.setBrush(QColor(0xD9, 0x3B, 0x3B));
    painter.drawPath(ribbon);
    return QIcon(pixmap);
}
