// getURL and fscommand, the GetURL and GetURL2 actions. A movie never
// reaches the network: a web page (http or https) opens in the person's
// browser, and only while the person clicks on the movie, as a link would;
// "javascript:" and every other scheme are ignored. "FSCommand:" addresses
// speak to the player, which obeys a few commands and ignores the rest
// ("exec" among them). Targets that load into a clip or a level read files
// beside the movie (MovieLoads); an empty address there unloads.

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/avm1/ClipProperties.h"
#include "platform/flash/avm1/MovieLoads.h"
#include "platform/flash/player/RunningMovie.h"

#include <QDebug>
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

// The clip variables load into: a level's root or a clip path.
DisplayObject* variablesTarget(Interpreter& vm, const QString& target, DisplayObject* base)
{
    if (levelNumber(target) >= 0)
        return levelNamed(vm, target);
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
    const bool intoClip = (flags & (kLoadIntoTarget | kLoadVariables)) || levelNumber(target) >= 0;
    if (!intoClip) {
        openWebPage(vm, url);
        return;
    }
    if (flags & kLoadVariables) {
        DisplayObject* clip = variablesTarget(vm, target, base);
        if (clip && clip->isClip())
            loadVariablesInto(vm, *clip, url);
        return;
    }
    // loadMovie and loadMovieNum; unloadMovie and unloadMovieNum ask for no file.
    const MovieLoadTarget into = loadTargetOf(vm, Value(target), base);
    if (!into.clip && into.level < 0)
        qWarning().noquote() << QStringLiteral("a movie asked to load \"%1\" into \"%2\", which is no clip or level").arg(url, target);
    else if (url.isEmpty())
        unloadMovie(vm, into);
    else
        loadMovie(vm, url, into);
}

}  // namespace flash::avm1
