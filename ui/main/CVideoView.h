#pragma once

#include "engine/CShockwaveflash1.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class CMediaPlayer;
class CWindowMagnet;
class MediaPlayerSlot;
class QMenu;
struct PlayerSettings;

// The area of the main window where media are shown: it hosts the Flash
// control, paints the idle or audio picture on black when nothing covers it,
// receives the caption and graph messages, and offers the pop-up menu 181.
class CVideoView : public QWidget {
    Q_OBJECT

public:
    // `mainWindow` receives the forwarded commands and the caption; not owned.
    // The pop-up menu shows the options of `settings` and the DVD menu of the
    // player in `player`; the idle picture is left out while `switchingMedia` is
    // set; drags on the view go to `magnet`.
    CVideoView(QWidget* mainWindow, const PlayerSettings& settings, const MediaPlayerSlot& player,
               const int& switchingMedia, CWindowMagnet& magnet, QWidget* parent);
    ~CVideoView() override;

    CShockwaveflash1& FlashControl() { return m_flashControl; }
    // The target of the pop-up menu's playlist commands; may be null.
    void SetPlaylistWindow(QObject* playlistWindow) { m_playlistWindow = playlistWindow; }

    // Routes one command: to the main window, the playlist window or the DVD menus.
    bool OnCommand(int id, qintptr lParam = 0);
    // The pop-up menu afresh, with the playlist options checked and the DVD menu
    // at its end while a DVD is open; owned by the view.
    QMenu* BuildPopupMenu();

    enum class Picture { None, Idle, Audio };
    // What the background painting draws now.
    Picture PictureToShow() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ReleasePopupMenu();
    // Hands a mouse message to the player while a DVD, video or movie is open.
    void ForwardMouse(int message, QPoint point);
    CMediaPlayer* Player() const;

    const PlayerSettings& m_settings;
    const MediaPlayerSlot& m_player;
    const int& m_switchingMedia;
    CWindowMagnet& m_magnet;
    QPixmap m_idleBitmap;
    QPixmap m_audioBitmap;
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<QMenu> m_popupMenu;
    QPointer<QObject> m_playlistWindow;
    CShockwaveflash1 m_flashControl;
};
