// getURL and fscommand, the GetURL and GetURL2 actions. A movie never
// reaches the network: a web page (http or https) opens in the person's
// browser, and only while the person clicks on the movie, as a link would;
// "javascript:" and every other scheme are ignored. "FSCommand:" addresses
// speak to the player, which obeys a few commands and ignores the rest
// ("exec" among them). Targets that load into a clip or a level read files
// beside the movie.

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/avm1/ClipProperties.h"
#include "platform/flash/player/RunningMovie.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrl>

namespace flash::avm1 {

namespace {

// GetURL2's flags.
constexpr uint8_t kLoadIntoTarget = 0x40;  // the target is a clip (loadMovie, loadVariables)
constexpr uint8_t kLoadVariables = 0x80;

const QString kFsCommandPrefix = QStringLiteral("FSCommand:");

bool isPlayerCommand(const QString& command)
{
    static const QStringList kObeyed{QStringLiteral("fullscreen"), QStringLiteral("allowscale"), QStringLiteral("showmenu"),
                                     QStringLiteral("trapallkeys"), QStringLiteral("quit")};
    return kObeyed.contains(command);
}

// "_level0" and the like: the level's number, or -1.
int levelOf(const QString& target)
{
    static const QRegularExpression kLevel(QStringLiteral("^_level(\\d{1,5})$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = kLevel.match(target.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The clip a load names: a level (only _level0, the movie itself, exists) or a clip path.
DisplayObject* loadTarget(Interpreter& vm, const QString& target, DisplayObject* base)
{
    const int level = levelOf(target);
    if (level == 0)
        return &vm.movie().root();
    if (level > 0)
        return nullptr;
    return resolvePath(vm, target, base);
}

void fsCommand(Interpreter& vm, const QString& command, const QString& argument)
{
    const QString name = command.trimmed().toLower();
    if (!isPlayerCommand(name)) {
        qWarning().noquote() << QStringLiteral("a movie's fscommand \"%1\" was ignored").arg(command);
        return;
    }
    if (vm.environment().playerCommand)
        vm.environment().playerCommand(name, argument);
}

void openWebPage(Interpreter& vm, const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return;  // javascript:, mailto:, file: and the rest open nothing
    if (!vm.movie().input().handlingClick())
        return;  // as a browser blocks a pop-up, silently: movies ask every frame
    if (vm.environment().openInBrowser)
        vm.environment().openInBrowser(url);
}

}  // namespace

void requestUrl(Interpreter& vm, const QString& url, const QString& target, uint8_t flags, DisplayObject* base)
{
    if (url.startsWith(kFsCommandPrefix, Qt::CaseInsensitive)) {
        fsCommand(vm, url.mid(kFsCommandPrefix.size()), target);
        return;
    }
    const bool intoClip = (flags & (kLoadIntoTarget | kLoadVariables)) || levelOf(target) >= 0;
    if (!intoClip) {
        openWebPage(vm, url);
        return;
    }
    DisplayObject* clip = loadTarget(vm, target, base);
    if (!clip || !clip->isClip())
        return;
    if (flags & kLoadVariables)
        loadVariablesInto(vm, *clip, url);
    else
        qWarning().noquote() << QStringLiteral("a movie asked to load \"%1\" into %2; loading movies is not supported").arg(url, target);
}

}  // namespace flash::avm1
