/*
 * Plays a movie in a Qt widget. SetMovie() builds the chain of parsed movie, scripted movie, sound
 * and, if needed, sound output; unload() takes it down in reverse. The frame clock then drives
 * onTick(), which advances the movie by as many frames as the sound has reached and asks for a
 * repaint of what changed, and paintEvent() draws that into a kept image. Pointer, key, wheel and
 * resize events go into the same running movie and may move it to another frame, so their handlers
 * compare the frame before and after and emit frameChanged.
 */
#include "platform/flash/FlashPlayer.h"

#include "platform/flash/ScriptedMovie.h"
#include "platform/flash/StageFraming.h"
#include "platform/flash/player/FrameClock.h"
#include "platform/flash/player/KeyCodes.h"
#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/render/BandRasterizer.h"
#include "platform/flash/render/FrameDamage.h"
#include "platform/flash/render/StagePainter.h"
#include "platform/flash/sound/MovieSound.h"
#include "platform/flash/sound/SoundOutput.h"
#include "platform/flash/swf/SwfParser.h"
#include "platform/shell/Shell.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QUrl>
#include <QWheelEvent>

namespace flash {

namespace {

constexpr long kReadyStateNone = 0;
constexpr long kReadyStateComplete = 4;
// Frames a movie with stream sound may skip at once to catch up with its sound.
constexpr int kMaxFramesCaughtUp = 30;

bool meansUnload(const QString& path)
{
    const QString text = path.trimmed();
    return text.isEmpty() || text.compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0;
}

// A remote address yields an empty movie that carries a problem text, so the caller has an object
// to report on and run.
std::shared_ptr<const SwfMovie> loadMovie(const QString& path)
{
    const QUrl url(path);
    if (url.isLocalFile())
        return ParseSwfFile(url.toLocalFile());
    // A scheme of one letter is a drive: "C:/a.swf" parses with scheme "c" and must go on to the
    // file parser.
    if (url.scheme().size() > 1 && !url.host().isEmpty()) {
        auto movie = std::make_shared<SwfMovie>();
        movie->problems << QStringLiteral("only local movies can be played");
        return movie;
    }
    return ParseSwfFile(path);
}

void reportProblems(const QString& path, const SwfMovie& movie)
{
    if (!movie.problems.isEmpty())
        qWarning().noquote() << QStringLiteral("%1: %2").arg(path, movie.problems.join(QLatin1String("; ")));
}

}  // namespace

// The player's state. Members are destroyed from the last to the first, so the output goes before
// the sound it was built on, and the sound before the scripted movie whose timeline it was given.
// `running` points into `scripted` and is null while no movie is loaded.
class FlashPlayer::Private {
public:
    std::shared_ptr<const SwfMovie> movie;
    std::unique_ptr<ScriptedMovie> scripted;
    RunningMovie* running = nullptr;  // the scripted movie's
    std::unique_ptr<MovieSound> sound;
    std::unique_ptr<SoundOutput> output;  // only once the movie, or one it loaded, has sound
    bool paused = false;                  // by the control (StopPlay), not by the movie's scripts
    double volume = 1.0;
    double balance = 0.0;
    FrameClock clock;
    StageFraming framing;
    // Set by SetPlaying() and kept across movies: it decides whether the next one starts playing.
    bool playOnLoad = true;
    // Loaded to play and not yet ticked: the movie already plays, so a Play()
    // now must not undo a stop() its first frame ran while loading.
    bool playingFromLoad = false;
    long totalFrames = 0;  // as last reported
    bool loop = true;
    bool showMenu = true;
    bool allowFullScreen = false;
    bool leftButtonDown = false;
    bool trapAllKeys = false;  // fscommand("trapallkeys", "true")
    int wheelRemainder = 0;    // eighths of a degree not yet a whole line
    // The picture shown, in device pixels, painted in bands on both cores;
    // a new frame repaints only what changed in it.
    QImage frame;
    BandRasterizer bands;
    FrameDamage damage;

    static QTransform stageToPixels(const FlashPlayer& player)
    {
        const qreal ratio = player.devicePixelRatioF();
        // Stage to widget coordinates first, then to device pixels; Qt applies the left factor
        // first.
        return player.stageToView() * QTransform::fromScale(ratio, ratio);
    }

    // Asks for a repaint of what changed on the stage since the last paint.
    void updateChanged(FlashPlayer& player) const
    {
        // Without a movie there is no display list to compare, so the whole widget is repainted.
        if (!running) {
            player.update();
            return;
        }
        const qreal ratio = player.devicePixelRatioF();
        const QRect view(QPoint(0, 0), (QSizeF(player.size()) * ratio).toSize());
        QRegion changed;
        // The damage is in device pixels, update() wants widget coordinates. Rounding outward
        // loses no edge: at ratio 1.5, pixels 10 to 15 become 6.67 to 10 and are repainted as 6 to
        // 10.
        for (const QRect& pixels : damage.since(running->displayList(), running->root().drawing.get(),
                                                stageToPixels(player), view))
            changed += QRectF(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio, pixels.height() / ratio)
                           .toAlignedRect();
        player.update(changed);
    }
};

FlashPlayer::FlashPlayer(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>())
{
    // Qt then does not clear the background, so paintEvent() has to cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events arrive without a pressed button too, which the movie needs to notice the pointer
    // passing over things.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    connect(&d->clock, &FrameClock::tick, this, &FlashPlayer::onTick);
}

// Defined here because destroying the unique_ptr needs the complete Private.
FlashPlayer::~FlashPlayer() = default;

long FlashPlayer::GetReadyState() const
{
    return d->movie ? kReadyStateComplete : kReadyStateNone;
}

long FlashPlayer::GetTotalFrames() const
{
    return d->running ? d->running->frameCount() : 0;
}

// Acts on the current movie and is remembered for the next one.
void FlashPlayer::SetPlaying(bool playing)
{
    d->playOnLoad = playing;
    if (playing)
        Play();
    else
        StopPlay();
}

void FlashPlayer::SetScaleMode(long mode)
{
    d->framing.setMode(mode);
    update();
}

void FlashPlayer::SetLoop(bool loop)
{
    d->loop = loop;
    if (d->running)
        d->running->setLoop(loop);
}

// Loads and starts a movie. The order matters: environment, loop and play state are set before
// start(), so the first frame's scripts find them in place and a stop() they run is not
// overwritten afterwards.
void FlashPlayer::SetMovie(const QString& path)
{
    if (meansUnload(path)) {
        unload();
        return;
    }
    unload();
    d->movie = loadMovie(path);
    reportProblems(path, *d->movie);
    d->scripted = std::make_unique<ScriptedMovie>(d->movie, path);
    d->running = &d->scripted->running();
    giveMovieItsEnvironment(path);
    d->running->setLoop(d->loop);
    d->running->setPlaying(d->playOnLoad);
    startSound();
    d->playingFromLoad = d->playOnLoad;
    d->framing.resetZoom();
    // The silence mixed while loading goes: the movie's sound starts now.
    jumpWithSound([this] { d->running->start(); });
    update();
    // Recorded here, so onTick() reports only later changes.
    d->totalFrames = d->running->frameCount();
    emit frameChanged(0);
    // A movie without frames gets no clock and never ticks.
    if (d->running->frameCount() > 0)
        d->clock.start(d->movie->header.frameRate);
    updateGeometry();
}

// What the movie's scripts may reach: files beside it, the browser (during a
// click), and the player for the fscommands it obeys.
void FlashPlayer::giveMovieItsEnvironment(const QString& path)
{
    // Null when the movie has no interpreter; there is then nobody to give an environment to.
    avm1::Interpreter* interpreter = d->scripted->interpreter();
    if (!interpreter)
        return;
    MovieEnvironment environment;
    environment.files = MovieFolderFiles(path);
    environment.openInBrowser = [](const QUrl& url) { shell::OpenUrl(url); };
    environment.playerCommand = [this](const QString& command, const QString& argument) {
        obeyPlayerCommand(command, argument);
    };
    interpreter->setEnvironment(std::move(environment));
    // The scripts can read the stage's size, so they get it before the first frame runs.
    avm1::resizeStage(*interpreter, size());
}

// Obeys the three commands it knows, then passes on every command by signal, obeyed or not, so
// that the host sees them all.
void FlashPlayer::obeyPlayerCommand(const QString& command, const QString& argument)
{
    if (command == QLatin1String("allowscale"))
        SetScaleMode(isOnArgument(argument) ? static_cast<long>(ScaleMode::ShowAll) : static_cast<long>(ScaleMode::NoScale));
    else if (command == QLatin1String("showmenu"))
        SetMenu(isOnArgument(argument));
    else if (command == QLatin1String("trapallkeys"))
        d->trapAllKeys = isOnArgument(argument);
    emit fsCommand(command, argument);
}

void FlashPlayer::startSound()
{
    d->sound = std::make_unique<MovieSound>(d->movie, *d->running->root().timeline, MovieSound::Decoding::OnWorker);
    d->running->setSoundTriggers(d->sound.get());
    // Set before openSoundOutput(), which copies it to a new output.
    d->paused = !d->playOnLoad;
    openSoundOutput();
}

// A movie without sound opens no output until a movie it loads brings some.
void FlashPlayer::openSoundOutput()
{
    // Called after each tick as well, so it returns at once when the output is open or there is
    // still nothing to play.
    if (d->output || !d->sound || !d->sound->hasSounds())
        return;
    d->output = std::make_unique<SoundOutput>(*d->sound);
    d->output->setVolume(d->volume);
    d->output->setBalance(d->balance);
    d->output->setPaused(d->paused);
}

// Takes the movie down from its users to its owner: the clock and the output stop first, the
// running movie lets go of the sound before that is destroyed, and `running` is cleared before the
// object it points into. Volume, balance, loop and scale mode stay for the next movie.
void FlashPlayer::unload()
{
    d->clock.stop();
    d->output.reset();
    if (d->running)
        d->running->setSoundTriggers(nullptr);
    d->sound.reset();
    d->running = nullptr;
    d->scripted.reset();
    d->movie.reset();
    d->trapAllKeys = false;
    update();
}

void FlashPlayer::Zoom(long percent)
{
    d->framing.zoom(percent);
    update();
}

void FlashPlayer::Play()
{
    // Nothing to do for a movie that plays already, or one just loaded to play whose first frame
    // may have stopped it on purpose.
    if (!d->running || d->running->isPlaying() || d->playingFromLoad)
        return;
    d->running->setPlaying(true);
    d->paused = false;
    if (d->output)
        d->output->setPaused(false);
    d->clock.restart();
}

void FlashPlayer::StopPlay()
{
    // An explicit stop ends the grace after loading, so a later Play() takes effect.
    d->playingFromLoad = false;
    if (d->running)
        d->running->setPlaying(false);
    d->paused = true;
    if (d->output)
        d->output->setPaused(true);
}

void FlashPlayer::GotoFrame(long frame)
{
    d->playingFromLoad = false;
    if (!d->running || d->running->frameCount() == 0)
        return;
    // Frames count from 0: in a movie of 10, asking for 25 goes to 9 and for -3 to 0.
    const long last = d->running->frameCount() - 1;
    const int before = d->running->currentFrame();
    jumpWithSound([&] { d->running->gotoRootFrame(static_cast<int>(std::clamp(frame, 0L, last))); });
    if (d->running->isPlaying())
        d->clock.restart();
    update();
    if (d->running->currentFrame() != before)
        emit frameChanged(d->running->currentFrame());
}

long FlashPlayer::CurrentFrame() const
{
    // The running movie may report a negative frame; callers see 0 instead.
    return d->running ? std::max(d->running->currentFrame(), 0) : 0;
}

bool FlashPlayer::IsPlaying() const
{
    return d->running && d->running->isPlaying();
}

void FlashPlayer::SetMenu(bool showMenu)
{
    d->showMenu = showMenu;
}

void FlashPlayer::SetScale(const QString& scale)
{
    if (d->framing.setScale(scale))
        update();
}

void FlashPlayer::SetAllowFullScreen(const QString& allow)
{
    d->allowFullScreen = allow.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void FlashPlayer::setVolume(double gain)
{
    // Kept even without an output, since openSoundOutput() applies it once one opens.
    d->volume = std::clamp(gain, 0.0, 1.0);
    if (d->output)
        d->output->setVolume(d->volume);
}

void FlashPlayer::setBalance(double balance)
{
    d->balance = std::clamp(balance, -1.0, 1.0);
    if (d->output)
        d->output->setBalance(d->balance);
}

bool FlashPlayer::playsSound() const
{
    return d->output && !d->output->isSilent();
}

qint64 FlashPlayer::soundSamplesHeard() const
{
    return d->output ? d->output->heardSamples() : 0;
}

std::shared_ptr<const SwfMovie> FlashPlayer::movie() const
{
    return d->movie;
}

const StageFraming& FlashPlayer::framing() const
{
    return d->framing;
}

FrameClock& FlashPlayer::frameClock()
{
    return d->clock;
}

// Maps the stage, in twips, to widget coordinates; the identity without a movie. Painting and
// pointer input both use it, so a click lands on what is drawn there.
QTransform FlashPlayer::stageToView() const
{
    if (!d->movie)
        return {};
    avm1::Interpreter* interpreter = d->scripted ? d->scripted->interpreter() : nullptr;
    if (interpreter && avm1::stageIsUnscaled(*interpreter)) {
        // A script asked for an unscaled stage: the mode is changed on a copy, so the control's
        // own scale mode returns when the script gives it up.
        StageFraming unscaled = d->framing;
        unscaled.setMode(static_cast<long>(ScaleMode::NoScale));
        return unscaled.stageToView(QRectF(d->movie->header.stageTwips), QSizeF(size()));
    }
    return d->framing.stageToView(QRectF(d->movie->header.stageTwips), QSizeF(size()));
}

bool FlashPlayer::HasPlayedToItsEnd() const
{
    // False without a movie, but true for a loaded one that has no frames, as it will never get
    // further.
    return d->movie && (!d->running || d->running->frameCount() == 0 || d->running->stoppedAtItsEnd());
}

bool FlashPlayer::allowsFullScreen() const
{
    return d->allowFullScreen;
}

bool FlashPlayer::showsMenu() const
{
    return d->showMenu;
}

// Builds a new menu at each call with the present state in its check marks. The caller may delete
// it; otherwise its parent does.
QMenu* FlashPlayer::createPlayerMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const bool hasFrames = GetTotalFrames() > 0;
    // Smaller numbers zoom in: 50 enlarges, 200 shrinks and 0 shows the whole movie.
    menu->addAction(tr("Zoom In"), this, [this] { Zoom(50); });
    menu->addAction(tr("Zoom Out"), this, [this] { Zoom(200); });
    menu->addAction(tr("Show All"), this, [this] { Zoom(0); });
    menu->addSeparator();
    QAction* play = menu->addAction(tr("Play"), this, [this](bool on) { on ? Play() : StopPlay(); });
    play->setCheckable(true);
    play->setChecked(IsPlaying());
    play->setEnabled(hasFrames);
    QAction* loop = menu->addAction(tr("Loop"), this, [this](bool on) { SetLoop(on); });
    loop->setCheckable(true);
    loop->setChecked(d->loop);
    menu->addSeparator();
    menu->addAction(tr("Rewind"), this, [this] { GotoFrame(0); })->setEnabled(hasFrames);
    // GotoFrame() clamps, so Forward on the last frame and Back on the first stay where they are.
    menu->addAction(tr("Forward"), this, [this] { GotoFrame(CurrentFrame() + 1); })->setEnabled(hasFrames);
    menu->addAction(tr("Back"), this, [this] { GotoFrame(CurrentFrame() - 1); })->setEnabled(hasFrames);
    return menu;
}

QSize FlashPlayer::sizeHint() const
{
    if (!d->movie || d->movie->header.stageTwips.isEmpty())
        return QWidget::sizeHint();
    // A pixel is 20 twips: a stage of 11000 by 8000 twips suggests 550 by 400.
    return d->movie->header.stageTwips.size() / 20;
}

// "true" in any case or "1" means on; everything else, an empty argument included, means off.
bool FlashPlayer::isOnArgument(const QString& argument)
{
    const QString text = argument.trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

// Runs a jump to another place in the movie. With an output open, the jump is handed to it, so
// that sound queued for the old place is dropped together with the move; without one it simply
// runs.
void FlashPlayer::jumpWithSound(const std::function<void()>& jump)
{
    if (d->output)
        d->output->dropQueued(jump);
    else
        jump();
}

// How many frames to play in this tick. Needs a running movie, which onTick() checks first.
int FlashPlayer::ticksDue() const
{
    if (!d->output || !d->running->isPlaying())
        return 1;
    const int heardFrame = d->sound->streamFrameAt(d->output->heardSamples());
    if (heardFrame < 0)
        return 1;  // no stream playing: the movie's own frame clock
    // Hearing frame 45 while showing 42 plays 3 frames. A picture ahead of its sound gets 0 and
    // waits, and one 100 frames behind catches up by 30 a tick.
    return std::clamp(heardFrame - d->running->currentFrame(), 0, kMaxFramesCaughtUp);
}

// One beat of the frame clock: plays the frames due, brings the sound into line with the root's
// state, then repaints and reports.
void FlashPlayer::onTick()
{
    d->playingFromLoad = false;
    if (!d->running)
        return;
    const int before = d->running->currentFrame();
    // With stream sound the sound's clock says which frame shows: the frames
    // in between are played (their scripts run) but not painted.
    for (int due = ticksDue(); due > 0; --due)
        d->running->tick();
    // A movie loaded during these ticks may have brought the first sound.
    openSoundOutput();
    if (d->output && d->running->reachedEnd()) {
        d->sound->stopAllSounds();
        // Sound already mixed would otherwise still be heard after the end.
        d->output->dropQueued();
    } else if (d->output && !d->output->isPaused() && !d->running->isPlaying()) {
        d->sound->stopStream();  // a script stopped the root, and its stream with it
    }
    d->updateChanged(*this);
    updatePointerShape();
    // The count can change while playing, and listeners hear of it only when it does.
    if (d->running->frameCount() != d->totalFrames) {
        d->totalFrames = d->running->frameCount();
        emit totalFramesChanged(d->totalFrames);
    }
    // Also sent at the end when the frame stayed the same, as in a movie of one frame, so that
    // listeners can notice the end.
    if (d->running->currentFrame() != before || d->running->reachedEnd())
        emit frameChanged(d->running->currentFrame());
}

void FlashPlayer::paintEvent(QPaintEvent* event)
{
    const qreal pixelRatio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * pixelRatio).toSize();
    QRegion area;
    // A new image has undefined contents, so all of it is painted. Otherwise only the exposed
    // region is, in device pixels and rounded outward.
    if (d->frame.size() != pixels) {
        d->frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        area = d->frame.rect();
    } else {
        for (const QRect& r : event->region())
            area += QRectF(r.x() * pixelRatio, r.y() * pixelRatio, r.width() * pixelRatio, r.height() * pixelRatio)
                        .toAlignedRect();
    }
    const QRectF stage = d->movie ? QRectF(d->movie->header.stageTwips) : QRectF();
    const QColor background = d->movie ? d->movie->backgroundColor : StagePainter::kLetterbox;
    const QTransform stageToPixels = Private::stageToPixels(*this);
    StagePainter::paint(d->frame, area, stage, background, stageToPixels, d->running, d->bands);
    // Remembers what was painted and with which transform; updateChanged() compares the next state
    // with this.
    if (d->running)
        d->damage.record(d->running->displayList(), stageToPixels, d->frame.rect());
    else
        d->damage.reset();
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);  // the frame is opaque: a plain copy
    painter.drawImage(rect(), d->frame);
}

// Gives the movie the pointer in stage coordinates. The movie may react by changing its picture,
// its cursor or its frame, so all three are brought up to date.
void FlashPlayer::sendPointer(const QPointF& viewPos, bool buttonDown)
{
    if (!d->running)
        return;
    bool invertible = false;
    const QTransform viewToStage = stageToView().inverted(&invertible);
    // A transform that flattens the stage has no inverse, and no stage point belongs to the
    // pointer.
    if (!invertible)
        return;
    const int before = d->running->currentFrame();
    d->running->pointerMoved(viewToStage.map(viewPos), buttonDown);
    d->updateChanged(*this);
    updatePointerShape();
    if (d->running->currentFrame() != before)
        emit frameChanged(d->running->currentFrame());
}

void FlashPlayer::mouseMoveEvent(QMouseEvent* event)
{
    // Uses the button state kept by the press and release handlers, so other buttons do not count
    // as a click.
    sendPointer(event->position(), d->leftButtonDown);
    QWidget::mouseMoveEvent(event);
}

void FlashPlayer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        d->leftButtonDown = true;
        sendPointer(event->position(), true);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FlashPlayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        d->leftButtonDown = false;
        sendPointer(event->position(), false);
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FlashPlayer::contextMenuEvent(QContextMenuEvent* event)
{
    if (!d->showMenu) {
        // Left unaccepted, the event goes on to the parent widget, which may show a menu of its
        // own.
        event->ignore();
        return;
    }
    // Deleted on return; as a child of the player alone, each menu would stay until the player
    // goes.
    std::unique_ptr<QMenu> menu(createPlayerMenu(this));
    menu->exec(event->globalPos());
}

// Passes a key to the movie as a key code and, where it types one, a character.
void FlashPlayer::sendKey(QKeyEvent* event, bool pressed)
{
    if (!d->running)
        return;
    const int code = keys::fromQtKey(event->key(), event->modifiers() & Qt::KeypadModifier);
    const QString text = event->text();
    // Only a single printable character counts: Backspace carries a control character and is sent
    // with 0. A key with neither code nor character is dropped.
    const char16_t character = text.size() == 1 && text.at(0).isPrint() ? text.at(0).unicode() : 0;
    if (!code && !character)
        return;
    const int before = d->running->currentFrame();
    if (pressed)
        d->running->input().keyPressed(code, character);
    else
        d->running->input().keyReleased(code, character);
    update();
    updatePointerShape();
    if (d->running->currentFrame() != before)
        emit frameChanged(d->running->currentFrame());
}

bool FlashPlayer::event(QEvent* event)
{
    // Qt asks here before it triggers a shortcut; accepting makes the key arrive as an ordinary
    // key press. The movie claims keys when it traps, wants or has focus for them, but
    // combinations with Ctrl, Alt or Meta stay shortcuts.
    if (event->type() == QEvent::ShortcutOverride && d->running) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (d->trapAllKeys || d->running->input().wantsKeys() || d->running->focus())) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// The movie hears every key; typing then goes to its focused input field,
// and the keys no field takes stay the player's.
void FlashPlayer::keyPressEvent(QKeyEvent* event)
{
    sendKey(event, true);
    if (typeIntoFocusedField(event)) {
        update();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FlashPlayer::typeIntoFocusedField(const QKeyEvent* event)
{
    if (!d->running || !d->running->focus())
        return false;
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Editing keys are tried first, with any modifiers. Only a key not taken there is typed as
    // text, and not with a command modifier held, so Ctrl+C types no "c".
    return d->running->pressTextKey(event->key()) || (!command && d->running->typeText(event->text()));
}

void FlashPlayer::keyReleaseEvent(QKeyEvent* event)
{
    // A held key repeats as release and press pairs; skipping these releases lets the movie see it
    // as held down.
    if (!event->isAutoRepeat())
        sendKey(event, false);
    QWidget::keyReleaseEvent(event);
}

void FlashPlayer::focusOutEvent(QFocusEvent* event)
{
    // The release of a key still held goes to whichever widget has focus next, and the movie would
    // think it down for good.
    if (d->running)
        d->running->input().releaseKeys();
    QWidget::focusOutEvent(event);
}

void FlashPlayer::wheelEvent(QWheelEvent* event)
{
    if (!d->running) {
        QWidget::wheelEvent(event);
        return;
    }
    // One notch (15 degrees) scrolls three lines, as the Flash Player reported it.
    constexpr int kEighthsPerLine = 40;
    d->wheelRemainder += event->angleDelta().y();
    // A notch of 120 gives 3 lines. Finer steps add up: 30 gives no line and leaves 30, another 30
    // makes 60, which is 1 line with 20 left over.
    const int lines = d->wheelRemainder / kEighthsPerLine;
    d->wheelRemainder -= lines * kEighthsPerLine;
    if (lines != 0) {
        // Moves the pointer first, so the wheel turns over what lies under it now.
        sendPointer(event->position(), d->leftButtonDown);
        const int before = d->running->currentFrame();
        d->running->input().wheelTurned(lines);
        update();
        if (d->running->currentFrame() != before)
            emit frameChanged(d->running->currentFrame());
    }
    event->accept();
}

void FlashPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    avm1::Interpreter* interpreter = d->scripted ? d->scripted->interpreter() : nullptr;
    if (!interpreter)
        return;
    // `running` is set here, since it is set and cleared along with `scripted`.
    const int before = d->running->currentFrame();
    avm1::resizeStage(*interpreter, event->size());
    // Runs what the resize queued at once rather than at the next tick, which a movie with a
    // stopped clock would not get.
    d->running->runPendingActions();
    if (d->running->currentFrame() != before)
        emit frameChanged(d->running->currentFrame());
}

// Hiding the pointer wins over the hand. The cursor is set only when its shape differs, as this
// runs on each tick and pointer move.
void FlashPlayer::updatePointerShape()
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (d->running && d->running->input().pointerHidden())
        shape = Qt::BlankCursor;
    else if (d->running && d->running->input().overHandCursor())
        shape = Qt::PointingHandCursor;
    if (cursor().shape() != shape)
        setCursor(shape);
}

}  // namespace flash
