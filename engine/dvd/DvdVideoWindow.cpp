/*
 * Shows the graph's current picture, either as a child at the bottom of its owner or as a
 * full-screen window of its own. The graph signals each new picture, which leads to a repaint, and
 * every resize tells the graph what size to make. As a child the window lets the mouse through to
 * the owner; in full screen it takes input itself and passes Escape and double clicks to the
 * message drain.
 */
#include "engine/dvd/DvdVideoWindow.h"

#include "platform/dvd/DvdGraph.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

using namespace graph;

DvdVideoWindow::DvdVideoWindow(dvd::DvdGraph& graph) : m_graph(graph)
{
    setObjectName(QStringLiteral("DvdVideoWindow"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Queued, so update() runs in this window's own thread whichever thread emits the signal.
    connect(&m_graph, &dvd::DvdGraph::frameReady, this, qOverload<>(&QWidget::update),
            Qt::QueuedConnection);
}

// Maps a point of the owner to a pixel of the picture. With an 800x600 window and a 720x480
// picture, local point (400, 300) becomes (360, 240). A point inside rect() implies a width and
// height of at least 1, so neither division is by zero.
std::optional<QPoint> DvdVideoWindow::PicturePoint(QPoint ownerPoint) const
{
    const QPoint local = ownerPoint - geometry().topLeft();
    if (m_fullScreen || !rect().contains(local))
        return std::nullopt;
    // The picture is made at the window's size; until the first one of that
    // size arrives, the last one is stretched over the window.
    const QSize picture = m_graph.currentFrame().size();
    if (picture.isEmpty())
        return std::nullopt;
    return QPoint(local.x() * picture.width() / width(), local.y() * picture.height() / height());
}

void DvdVideoWindow::paintEvent(QPaintEvent*)
{
    // The whole rectangle is painted in both cases, which WA_OpaquePaintEvent requires because Qt
    // no longer clears the background.
    QPainter painter(this);
    const QImage frame = m_graph.currentFrame();
    if (frame.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), frame);
}

void DvdVideoWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_graph.SetVideoSize(size());
}

// In full screen the window has the keyboard: Escape or a double click
// brings it back, as they do in the view.
void DvdVideoWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_fullScreen && event->key() == Qt::Key_Escape && m_drain) {
        QCoreApplication::sendEvent(m_drain, event);
        return;
    }
    QWidget::keyPressEvent(event);
}

void DvdVideoWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_fullScreen && m_drain) {
        QCoreApplication::sendEvent(m_drain, event);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

HRESULT DvdVideoWindow::put_Visible(bool visible)
{
    setVisible(visible);
    return S_OK;
}

HRESULT DvdVideoWindow::put_Owner(QWidget* owner)
{
    m_owner = owner;
    // setParent() hides a widget, so show() is needed after it; lower() puts the picture beneath
    // the owner's other children.
    setParent(owner);
    if (owner) {
        lower();
        show();
    }
    return S_OK;
}

HRESULT DvdVideoWindow::put_MessageDrain(QWidget* drain)
{
    m_drain = drain;
    return S_OK;
}

HRESULT DvdVideoWindow::get_MessageDrain(QWidget*& drain)
{
    drain = m_drain;
    return S_OK;
}

HRESULT DvdVideoWindow::get_Width(long& width)
{
    width = this->width();
    return S_OK;
}

HRESULT DvdVideoWindow::get_Height(long& height)
{
    height = this->height();
    return S_OK;
}

HRESULT DvdVideoWindow::SetWindowPosition(long left, long top, long width, long height)
{
    if (width < 0 || height < 0)
        return E_FAIL;
    // In full screen the new position is only remembered and takes effect on the way back.
    if (m_fullScreen)
        m_windowedGeometry = QRect(int(left), int(top), int(width), int(height));
    else
        setGeometry(int(left), int(top), int(width), int(height));
    return S_OK;
}

HRESULT DvdVideoWindow::get_FullScreenMode(bool& fullScreen)
{
    fullScreen = m_fullScreen;
    return S_OK;
}

HRESULT DvdVideoWindow::put_FullScreenMode(bool fullScreen)
{
    // Without this return, a second switch to full screen would overwrite the remembered geometry
    // with that of the full screen.
    if (fullScreen == m_fullScreen)
        return S_OK;
    m_fullScreen = fullScreen;
    if (fullScreen) {
        // Has to be read before setParent() and showFullScreen() change the geometry.
        m_windowedGeometry = geometry();
        setParent(nullptr);
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        showFullScreen();
    } else {
        setParent(m_owner);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(m_windowedGeometry);
        // Without an owner the window stays hidden after setParent().
        if (m_owner) {
            lower();
            show();
        }
    }
    return S_OK;
}

HRESULT DvdVideoWindow::SetWindowForeground(bool focus)
{
    raise();
    if (focus && m_fullScreen)
        activateWindow();
    return S_OK;
}

HRESULT DvdVideoWindow::HideCursor(bool hide)
{
    if (hide)
        setCursor(Qt::BlankCursor);
    else
        unsetCursor();
    return S_OK;
}
