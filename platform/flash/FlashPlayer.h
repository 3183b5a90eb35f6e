#pragma once

#include <QString>
#include <QWidget>

namespace flash {

// The Flash control: a widget that loads a SWF movie from a path and plays it
// at its own frame rate. Its members are those of the Shockwave Flash control
// the player was written against; frames are numbered from 0.
class FlashPlayer : public QWidget {
    Q_OBJECT

public:
    explicit FlashPlayer(QWidget* parent = nullptr);
    ~FlashPlayer() override;

    // 4 once a movie is loaded (also a damaged one, which loads as 0 frames); 0 with none.
    long GetReadyState() const;
    long GetTotalFrames() const;
    void SetPlaying(bool playing);
    void SetScaleMode(long mode);  // 0 ShowAll, 1 NoBorder, 2 ExactFit, 3 NoScale
    void SetLoop(bool loop);
    // Loads the movie at `path`; "" or "http://" unloads the current one.
    void SetMovie(const QString& path);
    // Zoom(0) shows the whole stage; another value scales the view by value per cent.
    void Zoom(long percent);
    void Play();
    void StopPlay();
    void GotoFrame(long frame);
    long CurrentFrame() const;
    bool IsPlaying() const;
    void SetMenu(bool showMenu);
    void SetScale(const QString& scale);  // "ShowAll", "NoBorder", "ExactFit", "NoScale", "%150"
    void SetAllowFullScreen(const QString& allow);

signals:
    // The current frame changed (played on, jumped, or the movie reached its end).
    void frameChanged(long frame);

private:
    class Private;
    Private* d;
};

}  // namespace flash
