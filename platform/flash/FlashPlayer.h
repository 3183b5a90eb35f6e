#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;

namespace flash {

struct SwfMovie;
class StageFraming;
class FrameClock;

// The Flash control: a widget that loads a SWF movie from a path and plays it
// at its own frame rate. Its members are those of the Shockwave Flash control
// the player was written against; frames are numbered from 0.
//
// Defaults as the control had them: Play true, Loop true, Menu true, Scale
// "ShowAll", AllowFullScreen "false". A movie that cannot be read loads as a
// movie of 0 frames (ReadyState 4, not playing) and the reason goes to
// standard error as one line.
class FlashPlayer : public QWidget {
    Q_OBJECT

public:
    explicit FlashPlayer(QWidget* parent = nullptr);
    ~FlashPlayer() override;

    // 4 once a movie is loaded (also a damaged one, which loads as 0 frames); 0 with none.
    long GetReadyState() const;
    // The frames the movie really holds (see ParseSwf); 0 with none.
    long GetTotalFrames() const;
    // The Play property: starts or stops the current movie, and says whether the
    // next movie loaded starts playing by itself.
    void SetPlaying(bool playing);
    void SetScaleMode(long mode);  // 0 ShowAll, 1 NoBorder, 2 ExactFit, 3 NoScale
    // Off: the movie stops at its last frame. On: it goes on at frame 0.
    void SetLoop(bool loop);
    // Loads the movie at `path` (a file path or file: URL) and shows frame 0,
    // playing when the Play property is on; "" or "http://" unloads the current one.
    void SetMovie(const QString& path);
    // Zoom(0) shows the whole stage; Zoom(p) shows p per cent of what is shown
    // now (Zoom(50) doubles the size, Zoom(200) halves it), within 5% to 2000%.
    void Zoom(long percent);
    // Plays on from the current frame; at the last frame with Loop off the
    // movie stops again one frame's time later.
    void Play();
    void StopPlay();
    // Jumps to `frame`, clamped to the movie; a stopped movie stays stopped.
    void GotoFrame(long frame);
    long CurrentFrame() const;
    bool IsPlaying() const;
    // On: a right click shows the player's own menu (zoom, play, loop, rewind,
    // forward, back). Off: right clicks are left to the widget's owner.
    void SetMenu(bool showMenu);
    void SetScale(const QString& scale);  // "ShowAll", "NoBorder", "ExactFit", "NoScale", "%150"
    void SetAllowFullScreen(const QString& allow);

    // The movie's sound, scaled in our own mixing (the desktop's volume stays
    // the person's): gain 0..1, balance -1 (left) .. 1 (right).
    void setVolume(double gain);
    void setBalance(double balance);
    // Whether the movie's sound reaches a sound device (false without sound or without a server).
    bool playsSound() const;
    // Samples at 44.1 kHz of the movie's sound heard since it started or last
    // jumped (a goto, a seek, the end); 0 for a movie without sound.
    qint64 soundSamplesHeard() const;

    // Beyond the control's members: for hosts, tools and tests.
    std::shared_ptr<const SwfMovie> movie() const;
    const StageFraming& framing() const;
    // The frame clock; tests give it a time of their own and step it.
    FrameClock& frameClock();
    QTransform stageToView() const;
    // The movie has nothing more to show by itself: it holds no frames, or it
    // played to its last frame with Loop off and stopped there. A movie a script
    // stopped (a menu, a replay button on its last frame) waits for the person.
    bool HasPlayedToItsEnd() const;
    bool allowsFullScreen() const;
    bool showsMenu() const;
    // The player's own right-click menu, owned by the caller.
    QMenu* createPlayerMenu(QWidget* parent);

    QSize sizeHint() const override;

    // Whether an fscommand's argument switches its setting on ("true" in any
    // case, or "1").
    static bool isOnArgument(const QString& argument);

signals:
    // The current frame changed (played on, jumped, or the movie reached its end).
    void frameChanged(long frame);
    // The movie's scripts loaded another movie into level 0 in its place: it
    // now holds `frames` frames (it keeps the first movie's stage and frame rate).
    void totalFramesChanged(long frames);
    // The movie's fscommand to the player: "fullscreen", "allowscale",
    // "showmenu", "trapallkeys" or "quit" with its argument ("true", "false").
    // The control itself obeys allowscale (the stage at its own size or
    // fitted), showmenu (its own right-click menu) and trapallkeys (plain keys
    // go to the movie before the player's shortcuts); the window obeys the rest.
    void fsCommand(const QString& command, const QString& argument);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Keys go to the movie while the picture has the focus, and on to the
    // player's own shortcuts; a movie that listens for keys, or has an input
    // field focused, takes plain keys before the shortcuts.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The wheel reaches the movie's Mouse listeners (onMouseWheel).
    void wheelEvent(QWheelEvent* event) override;
    // With Stage.scaleMode "noScale" the stage follows the view's size.
    void resizeEvent(QResizeEvent* event) override;

private:
    void unload();
    void giveMovieItsEnvironment(const QString& path);
    void obeyPlayerCommand(const QString& command, const QString& argument);
    void sendKey(QKeyEvent* event, bool pressed);
    bool typeIntoFocusedField(const QKeyEvent* event);
    // The arrow, a hand over an active button, or none after Mouse.hide().
    void updatePointerShape();
    void startSound();
    void openSoundOutput();
    // Makes `jump` (a start, a goto) and drops the sound mixed before it, as one step.
    void jumpWithSound(const std::function<void()>& jump);
    int ticksDue() const;
    void onTick();
    void sendPointer(const QPointF& viewPos, bool buttonDown);

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace flash
