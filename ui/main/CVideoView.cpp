/*
 * Shows the picture area of the main window and passes its input on. Painting draws a black
 * ground, with a bitmap in the middle when there is no video to see. Mouse input goes to the
 * player and to the window magnet, while keys and the context menu become command ids that
 * OnCommand routes together with those arriving as application messages. The player is asked for
 * afresh through its slot each time, so every use allows for there being none.
 */
#include "ui/main/CVideoView.h"

#include "core/AppMessage.h"
#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"
#include "engine/MediaPlayerSlot.h"
#include "res/CommandIds.h"
#include "res/PopupMenu181.h"
#include "res/Resources.h"
#include "ui/widgets/CWindowMagnet.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

// The settings, the player slot, the switching flag and the magnet are kept as references: they
// must outlive the view, and later changes to them are seen here without any call.
CVideoView::CVideoView(QWidget* mainWindow, const PlayerSettings& settings,
                       const MediaPlayerSlot& player, const int& switchingMedia,
                       CWindowMagnet& magnet, QWidget* parent)
    : QWidget(parent),
      m_settings(settings),
      m_player(player),
      m_switchingMedia(switchingMedia),
      m_magnet(magnet),
      m_idleBitmap(res::LoadBitmap(res::IDB_IDLE)),
      m_audioBitmap(res::LoadBitmap(res::IDB_AUDIO)),
      m_mainWindow(mainWindow),
      m_flashControl(settings, player, this)
{
    setObjectName(QStringLiteral("CVideoView"));
    // Qt does not clear the background of such a widget, so paintEvent has to fill the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);  // a DVD menu's buttons light up under the mouse
    m_flashControl.setGeometry(0, 0, 27, 24);  // the form's 18 x 15 units
    m_flashControl.SetMainWindow(mainWindow);
}

CVideoView::~CVideoView()
{
    // Destroying the popup as a plain member would skip the step that takes the player's DVD menu
    // out of it.
    ReleasePopupMenu();
}

CMediaPlayer* CVideoView::Player() const
{
    return m_player.Get();
}

bool CVideoView::OnCommand(int id, qintptr lParam)
{
    return CShockwaveflash1::RoutePopupCommand(id, lParam, m_mainWindow, m_playlistWindow, Player());
}

void CVideoView::ReleasePopupMenu()
{
    if (!m_popupMenu)
        return;
    // The DVD menu belongs to the media player: take it out before the copy goes.
    for (QAction* action : m_popupMenu->actions()) {
        // The loop runs over a copy of the action list, so removing an entry does not disturb it.
        if (Player() && action->menu() && action->menu() == Player()->DvdMenu())
            m_popupMenu->removeAction(action);
    }
    m_popupMenu.reset();
}

QMenu* CVideoView::BuildPopupMenu()
{
    // The previous menu is kept until here or until the view goes, and must give the DVD menu back
    // before a new one can take it.
    ReleasePopupMenu();
    m_popupMenu.reset(CShockwaveflash1::CreatePlayerPopupMenu(m_settings, Player(), this));
    // The capture command has no button a person can see: the picture's own menu
    // carries it, before the DVD menu.
    QAction* dvd = Player() && Player()->DvdMenu() ? Player()->DvdMenu()->menuAction() : nullptr;
    QAction* capture = new QAction(QStringLiteral("Capture Frame"), m_popupMenu.get());
    capture->setData(ids::IDC_CAPTURE);
    capture->setObjectName(QString::number(ids::IDC_CAPTURE));
    // A null position makes insertAction() append, so the entry lands at the end when there is no
    // DVD menu in the popup.
    m_popupMenu->insertAction(m_popupMenu->actions().contains(dvd) ? dvd : nullptr, capture);
    return m_popupMenu.get();
}

CVideoView::Picture CVideoView::PictureToShow() const
{
    const CMediaPlayer* player = Player();
    // For a medium with a picture of its own nothing is drawn over it; only audio gets a bitmap.
    if (player && player->HasMedia())
        return player->GetKind() == MEDIA_AUDIO ? Picture::Audio : Picture::None;
    // While the playlist switches items nothing is drawn, so the idle picture
    // does not flash between two media.
    return m_switchingMedia == 0 ? Picture::Idle : Picture::None;
}

bool CVideoView::event(QEvent* event)
{
    // Application messages end here, and even an unknown one counts as handled. All other events
    // take Qt's normal way.
    if (event->type() != AppMessageEvent::eventType())
        return QWidget::event(event);
    auto* message = static_cast<AppMessageEvent*>(event);
    switch (message->message) {
    case WM_SET_CAPTION:
        if (m_mainWindow)
            m_mainWindow->setWindowTitle(message->text);
        message->result = 0;
        break;
    case WM_GRAPHNOTIFY:
        message->result = Player() ? Player()->HandleGraphEvents() : 0;
        break;
    case WM_COMMAND:
        OnCommand(static_cast<int>(message->wParam), message->lParam);
        break;
    default:
        break;
    }
    return true;
}

void CVideoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const Picture picture = PictureToShow();
    // At 80 pixels or less in either direction only the black ground is painted.
    if (picture == Picture::None || width() <= 80 || height() <= 80)
        return;
    const QPixmap& bitmap = picture == Picture::Idle ? m_idleBitmap : m_audioBitmap;
    // The bitmap is centred as a square of 80 pixels: in a view of 400 x 300 its corner is at
    // (160, 110).
    painter.drawPixmap((width() - 80) / 2, (height() - 80) / 2, bitmap);
}

void CVideoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The video has to be fitted to the new size by the player; audio has nothing to lay out.
    if (Player() && Player()->GetKind() != MEDIA_AUDIO)
        Player()->LayoutVideo();
}

void CVideoView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_mainWindow) {
        if (m_mainWindow->isMaximized())
            m_mainWindow->showNormal();
        else
            m_mainWindow->showMaximized();
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CVideoView::ForwardMouse(int message, QPoint point)
{
    CMediaPlayer* player = Player();
    if (!player || !player->HasMedia())
        return;
    const int kind = player->GetKind();
    // Audio and images do not take mouse input, so nothing is passed on for them.
    if (kind == MEDIA_DVD || kind == MEDIA_VIDEO || kind == MEDIA_FLASH)
        player->ForwardMouse(message, point);
}

void CVideoView::mousePressEvent(QMouseEvent* event)
{
    // Mouse input for the buttons of a DVD menu belongs to the DVD layer.
    if (event->button() == Qt::LeftButton) {
        ForwardMouse(WM_LBUTTONDOWN, event->position().toPoint());
        // The view is no window of its own: a drag on it moves nothing. Keep the
        // press here, or the main window would start a drag of its own.
        m_magnet.BeginDrag(this, event->position().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CVideoView::mouseMoveEvent(QMouseEvent* event)
{
    ForwardMouse(WM_MOUSEMOVE, event->position().toPoint());
    // Mouse tracking reports moves without a pressed button too, so this is also reached when no
    // drag was begun. The position is taken from the screen because the view itself may move along
    // with the window.
    m_magnet.DragTo(m_magnet.MapFromScreen(event->globalPosition().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void CVideoView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_magnet.EndDrag();
    QWidget::mouseReleaseEvent(event);
}

void CVideoView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Escape) {
        // Return, Enter and Escape all send the same command, so each of them both enters and
        // leaves full screen.
        OnCommand(ids::ID_FULL_SCREEN);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CVideoView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* pop = BuildPopupMenu();
    // exec() waits for the choice; an id of 0 means there is no command to run.
    if (const int id = res::CommandIdOf(pop->exec(event->globalPos())))
        OnCommand(id);
    event->accept();
}
