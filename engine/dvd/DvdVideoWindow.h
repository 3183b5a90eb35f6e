#pragma once

#include "engine/GraphInterfaces.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace dvd {
class DvdGraph;
}

// The DVD's video window: a child of the video view that shows the graph's
// pictures. It takes no mouse input of its own, so the view receives the
// clicks and hands them to the DVD layer in its own coordinates.
class DvdVideoWindow : public QWidget, public graph::IVideoWindow {
    Q_OBJECT

public:
    explicit DvdVideoWindow(dvd::DvdGraph& graph);

    // A point of `owner`'s client area in the coordinates of the picture the
    // graph makes; none when the point lies outside the video.
    std::optional<QPoint> PicturePoint(QPoint ownerPoint) const;

    graph::HRESULT put_Visible(bool visible) override;
    graph::HRESULT put_Owner(QWidget* owner) override;
    graph::HRESULT put_MessageDrain(QWidget* drain) override;
    graph::HRESULT get_MessageDrain(QWidget*& drain) override;
    graph::HRESULT get_Width(long& width) override;
    graph::HRESULT get_Height(long& height) override;
    graph::HRESULT SetWindowPosition(long left, long top, long width, long height) override;
    graph::HRESULT get_FullScreenMode(bool& fullScreen) override;
    graph::HRESULT put_FullScreenMode(bool fullScreen) override;
    graph::HRESULT SetWindowForeground(bool focus) override;
    graph::HRESULT HideCursor(bool hide) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    dvd::DvdGraph& m_graph;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_drain;
    QRect m_windowedGeometry;
    bool m_fullScreen = false;
};
