/*
 * Loads numbered pictures from compiled-in SVG files. An id becomes a path such as
 * :/icons/128.svg, which Render draws on a transparent pixmap; the loaders call InitResources
 * first, so the path can be found.
 */
#include "res/Resources.h"

#include <QBitmap>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitCompiledResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace res {
namespace {

QString SvgPath(const char* folder, int id)
{
    return QStringLiteral(":/%1/%2.svg").arg(QLatin1String(folder)).arg(id);
}

QPixmap Render(const QString& path, QSize size = {})
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    if (size.isEmpty())
        size = renderer.defaultSize();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

}  // namespace

void InitResources()
{
    // A local static is initialised once, even when several threads call, so later calls skip the
    // registration.
    static const bool done = (InitCompiledResources(), true);
    (void)done;
}

QPixmap LoadBitmap(int id)
{
    InitResources();
    return Render(SvgPath("bitmaps", id));
}

QIcon LoadIcon(int id)
{
    InitResources();
    const QString path = SvgPath("icons", id);
    if (!QFile::exists(path))
        return {};
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64})
        icon.addPixmap(Render(path, QSize(side, side)));
    return icon;
}

QPixmap LoadKindIcon(int kind)
{
    if (kind < 0 || kind > 3)
        return {};
    QPixmap strip = LoadBitmap(IDB_KIND_ICONS);
    if (strip.isNull())
        return {};
    // Kind 2, for example, is the square from x = 32 to 47. Only pure white is masked out; nearly
    // white pixels stay visible.
    QPixmap icon = strip.copy(kind * 16, 0, 16, 16);
    icon.setMask(icon.createMaskFromColor(Qt::white));
    return icon;
}

}  // namespace res
