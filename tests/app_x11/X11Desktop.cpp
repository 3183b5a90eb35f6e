/*
 * Runs an X server and a window manager as child processes and drives them through command-line
 * tools, whose printed text is parsed with patterns. Start() has to succeed before any other call
 * is useful: the server's start yields the display number in m_display, and each later program
 * gets it through Environment(). Queries and input alike go through Run(), which blocks until the
 * tool ends. No window data is kept between calls, so a result is a snapshot that may be outdated
 * at once; callers poll with WaitFor() when they expect a change.
 */
#include "X11Desktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace {

// Bounds the wait for a child to start and for a tool to finish, so a hanging program fails a test
// instead of blocking it.
constexpr int kToolTimeoutMs = 10000;

// The task bar keeps only what the tests look at: the window buttons and the
// system tray. Clocks and monitors would change the pictures from run to run.
const char* const kWindowManagerPreferences = R"(ShowTaskBar=1
TaskBarEnableSystemTray=1
TaskBarShowTray=0
TaskBarShowClock=0
TaskBarShowCPUStatus=0
TaskBarShowMEMStatus=0
TaskBarShowNetStatus=0
TaskBarShowMailboxStatus=0
TaskBarShowAPMStatus=0
TaskBarShowWorkspaces=0
EnableAddressBar=0
ShowHelp=0
DesktopBackgroundColor="rgb:30/30/30"
)";

// The label is escaped, so its punctuation is matched literally, and the first match wins: "Width:
// 640" gives 640. The optional minus sign is for windows that begin left of or above the screen. A
// missing label gives 0, the same as a printed 0, so callers check first that the text is a real
// report.
int IntAfter(const QString& text, const QString& label)
{
    const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral(R"(\s*(-?\d+))"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Counts leading blanks only; an empty line gives 0, which is why TrayIcon() skips empty lines
// before it compares depths.
int Indentation(const QString& line)
{
    int spaces = 0;
    while (spaces < line.size() && line.at(spaces) == QLatin1Char(' '))
        ++spaces;
    return spaces;
}

// True when the process no longer runs; null or never started counts as that. The polite request
// comes first so that the program can clean up, then the kill, which it cannot ignore. The worst
// case takes two waits of 5 seconds.
bool Stop(QProcess* process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return true;
    process->terminate();
    if (process->waitForFinished(5000))
        return true;
    process->kill();
    return process->waitForFinished(5000);
}

}  // namespace

// The condition may have side effects, as in StartServer(), and is called about every 50 ms. Its
// own running time is not interrupted, so the total can exceed the limit.
bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    // Catches a change that came during the last sleep, and makes sure the condition is tried at
    // least once even with a limit of 0.
    return condition();
}

QStringList X11Desktop::MissingPrograms()
{
    QStringList missing;
    // The program "import" is not in the list because Screenshot() does without it.
    for (const char* program : {"Xvfb", "icewm", "xdotool", "xwininfo", "xprop"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            missing << QString::fromLatin1(program);
    }
    return missing;
}

X11Desktop::X11Desktop() = default;

X11Desktop::~X11Desktop()
{
    // The window manager is a client of the server, so it goes first, while its display still
    // exists. Either pointer is null if Start() stopped early.
    Stop(m_windowManager.get());
    Stop(m_server.get());
}

bool X11Desktop::Start()
{
    if (!m_home.isValid()) {
        m_error = QStringLiteral("no temporary folder for the window manager");
        return false;
    }
    // The order matters: the window manager's environment needs the m_display that StartServer()
    // sets.
    return StartServer() && StartWindowManager();
}

bool X11Desktop::StartServer()
{
    // The server picks a free display itself and writes its number to the
    // descriptor given: other suites run their own servers at the same time.
    m_server = std::make_unique<QProcess>();
    // Standard output must carry nothing but the number; error messages mixed into it would make
    // the conversion fail.
    m_server->setProcessChannelMode(QProcess::SeparateChannels);
    // Descriptor 1 is standard output, which is read below. Without -noreset the server would
    // reset itself whenever its last client disconnects.
    m_server->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                             QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_server->waitForStarted(kToolTimeoutMs)) {
        m_error = QStringLiteral("Xvfb did not start");
        return false;
    }
    QByteArray output;
    // The number can arrive in pieces, so output is gathered until the line is complete. A server
    // that exits also ends the wait, with no need to sit out the time limit; the number check
    // below then reports the failure.
    const bool told = WaitFor([&] {
        m_server->waitForReadyRead(50);
        output += m_server->readAllStandardOutput();
        return output.contains('\n') || m_server->state() != QProcess::Running;
    });
    bool isNumber = false;
    // The text "99" with its line end becomes 99 and the display ":99"; empty output is no number.
    const int display = output.trimmed().toInt(&isNumber);
    if (!told || !isNumber) {
        m_error = QStringLiteral("Xvfb gave no display number: ") + QString::fromLocal8Bit(m_server->readAllStandardError());
        return false;
    }
    m_display = QStringLiteral(":%1").arg(display);
    return true;
}

bool X11Desktop::StartWindowManager()
{
    // A configuration folder of its own, so the user's or the system's
    // settings of IceWM change nothing.
    const QString config = m_home.path() + QStringLiteral("/icewm");
    QDir().mkpath(config);
    QFile preferences(config + QStringLiteral("/preferences"));
    if (!preferences.open(QIODevice::WriteOnly) || preferences.write(kWindowManagerPreferences) < 0) {
        m_error = QStringLiteral("cannot write the window manager's preferences");
        return false;
    }
    // Closing writes the buffered text to disk, which must happen before icewm reads the file.
    preferences.close();

    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("ICEWM_PRIVCFG"), config);
    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessEnvironment(env);
    m_windowManager->setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file, so no pipe has to be drained while icewm runs, and the whole log can
    // be quoted if the tray does not appear.
    m_windowManager->setStandardOutputFile(m_home.path() + QStringLiteral("/icewm.log"));
    m_windowManager->start(QStringLiteral("icewm"), {QStringLiteral("--config=") + preferences.fileName()});
    if (!m_windowManager->waitForStarted(kToolTimeoutMs)) {
        m_error = QStringLiteral("icewm did not start");
        return false;
    }
    // The wait ends on success or when icewm exits; the second call tells these two apart.
    if (!WaitFor([&] { return TrayIsManaged() || m_windowManager->state() != QProcess::Running; })
        || !TrayIsManaged()) {
        QFile log(m_home.path() + QStringLiteral("/icewm.log"));
        log.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("icewm shows no system tray: ") + QString::fromLocal8Bit(log.readAll());
        return false;
    }
    return true;
}

// Works in two steps: the window tree gives the proxy's id, then xprop looks for the property on
// it. The windows alone are not enough, since they can exist before the property is set. A failed
// tool run gives empty text and so false.
bool X11Desktop::TrayIsManaged() const
{
    // IceWM's tray proxy carries the tray protocol's properties once it owns the tray selection.
    const QString tree = Run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    const QRegularExpression proxy(QStringLiteral(R"((0x[0-9a-f]+) "YXTrayProxy")"));
    const QRegularExpressionMatch match = proxy.match(tree);
    if (!match.hasMatch() || !tree.contains(QStringLiteral("\"SystemTray\"")))
        return false;
    return Run(QStringLiteral("xprop"), {QStringLiteral("-id"), match.captured(1)})
        .contains(QStringLiteral("_NET_SYSTEM_TRAY_ORIENTATION"));
}

QProcessEnvironment X11Desktop::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    // With this variable left in place, a program that prefers Wayland could open on the user's
    // own session instead of this display.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XAUTHORITY"));
    return env;
}

QString X11Desktop::Run(const QString& program, const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.start(program, arguments);
    // False for a program that could not start as well as for one that ran too long. The exit code
    // plays no part, so callers judge by the text. The second wait lets the killed process end
    // before the QProcess is destroyed.
    if (!tool.waitForFinished(kToolTimeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

std::vector<XWindow> X11Desktop::WindowsOfClass(const QString& windowClass) const
{
    std::vector<XWindow> windows;
    const QString ids = Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"), windowClass});
    for (const QString& line : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const qulonglong number = line.trimmed().toULongLong(&isNumber);
        if (!isNumber)
            continue;
        // xdotool prints decimal ids, while the ids here are hexadecimal: 4194310 becomes
        // 0x400006. A window that closed since the search gives nothing and is left out.
        if (auto window = Window(QStringLiteral("0x") + QString::number(number, 16)))
            windows.push_back(*window);
    }
    return windows;
}

std::optional<XWindow> X11Desktop::Window(const QString& id) const
{
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    // No map state means no report, for example because the window is gone.
    if (!info.contains(QStringLiteral("Map State:")))
        return std::nullopt;
    XWindow window;
    window.id = id;
    // The pattern itself contains a bracket followed by a quote, hence the raw string's own
    // delimiter "re". The greedy match keeps quotes inside a title; a window without a name leaves
    // the field empty.
    const QRegularExpression name(QStringLiteral(R"re(Window id: 0x[0-9a-f]+ "(.*)")re"));
    window.name = name.match(info).captured(1);
    window.client = QRect(IntAfter(info, QStringLiteral("Absolute upper-left X:")),
                          IntAfter(info, QStringLiteral("Absolute upper-left Y:")),
                          IntAfter(info, QStringLiteral("Width:")), IntAfter(info, QStringLiteral("Height:")));
    window.viewable = info.contains(QStringLiteral("Map State: IsViewable"));
    window.overrideRedirect = info.contains(QStringLiteral("Override Redirect State: yes"));
    return window;
}

std::optional<QRect> X11Desktop::Frame(const QString& id) const
{
    const auto window = Window(id);
    const QString extents = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpression numbers(QStringLiteral(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))"));
    const QRegularExpressionMatch match = numbers.match(extents);
    if (!window || !match.hasMatch())
        return std::nullopt;
    const int left = match.captured(1).toInt();
    const int right = match.captured(2).toInt();
    const int top = match.captured(3).toInt();
    const int bottom = match.captured(4).toInt();
    // The property lists left, right, top, bottom, but adjusted() takes left, top, right, bottom.
    // A client of 200x150 at (100,100) with extents 4, 4, 24, 4 gives a frame of 208x178 at
    // (96,76).
    return window->client.adjusted(-left, -top, right, bottom);
}

QString X11Desktop::ActiveWindow() const
{
    bool isNumber = false;
    const qulonglong number = Run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong(&isNumber);
    // Same hexadecimal form as in WindowsOfClass(), so the ids can be compared; empty when xdotool
    // names no window.
    return isNumber ? QStringLiteral("0x") + QString::number(number, 16) : QString();
}

std::optional<XWindow> X11Desktop::TrayIcon(const QString& windowInstance) const
{
    // The tray's windows are those listed below IceWM's "SystemTray" window,
    // indented deeper than it.
    const QString tree = Run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    const QStringList lines = tree.split(QLatin1Char('\n'));
    // The bracket, closing quote and blank pin the match to the whole instance name: "app" finds
    // neither "app2" nor a class called "app".
    const QString classMark = QStringLiteral("(\"%1\" ").arg(windowInstance);
    int trayIndentation = -1;
    for (const QString& line : lines) {
        if (trayIndentation < 0) {
            if (line.contains(QStringLiteral("\"SystemTray\":")))
                trayIndentation = Indentation(line);
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        // Leaving the tray's subtree ends the search, so the program's windows elsewhere are not
        // taken for icons. With the tray at depth 8, lines at 11 are examined and the next one at
        // 8 stops the loop.
        if (Indentation(line) <= trayIndentation)
            break;
        if (line.contains(classMark)) {
            const QString id = line.trimmed().section(QLatin1Char(' '), 0, 0);
            auto window = Window(id);
            if (window && window->viewable)
                return window;
        }
    }
    return std::nullopt;
}

std::vector<XWindow> X11Desktop::OpenMenus(const QString& windowInstance) const
{
    // Menus are top-level windows that the window manager leaves alone; so are
    // tool tips, which say what they are.
    std::vector<XWindow> menus;
    const QString classMark = QStringLiteral("(\"%1\" ").arg(windowInstance);
    // Only direct children of the root are listed, so icons embedded in the tray do not appear.
    const QString topLevels = Run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    for (const QString& line : topLevels.split(QLatin1Char('\n'))) {
        if (!line.contains(classMark))
            continue;
        const auto window = Window(line.trimmed().section(QLatin1Char(' '), 0, 0));
        if (!window || !window->viewable || !window->overrideRedirect)
            continue;
        const QString type = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window->id, QStringLiteral("_NET_WM_WINDOW_TYPE")});
        // A window that states no type is kept as a menu.
        if (!type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP")))
            menus.push_back(*window);
    }
    return menus;
}

// Returns when xdotool has ended; the program's reaction may come later.
void X11Desktop::Click(QPoint at, int button) const
{
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                    QString::number(at.y()), QStringLiteral("click"), QString::number(button)});
}

void X11Desktop::Drag(QPoint from, QPoint offset, int steps) const
{
    QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()),
                          QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= steps; ++step) {
        // Multiplying before dividing makes the last step land exactly on the target: for an
        // offset of (100,-50) in 10 steps, step 3 is at (30,-15) and step 10 at (100,-50). With 0
        // steps the loop is skipped and the button is released at the start.
        const QPoint at = from + offset * step / steps;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
                  << QString::number(at.x()) << QString::number(at.y());
    }
    // The whole drag is one tool run, about 0.4 s with 10 steps. It must stay below
    // kToolTimeoutMs, or Run() kills xdotool before the button is released.
    arguments << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mouseup") << QStringLiteral("1");
    Run(QStringLiteral("xdotool"), arguments);
}

void X11Desktop::Key(const QString& keys) const
{
    Run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

void X11Desktop::Minimise(const QString& id) const
{
    // What the minimise button of the frame does: ask the window manager to iconify.
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), id});
}

void X11Desktop::Screenshot(const QString& path) const
{
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        return;
    Run(QStringLiteral("import"), {QStringLiteral("-display"), m_display, QStringLiteral("-window"),
                                   QStringLiteral("root"), path});
}
