/*
 * Routes modal interactions to the installed backend, or to Qt's when none is set. The backend is
 * looked up on each call, so a replacement takes effect at once.
 */
#include "platform/shell/Shell.h"

#include "platform/shell/QtShellBackend.h"

#include <cstdio>

namespace shell {

namespace {
Backend* g_backend = nullptr;

Backend& qtBackend()
{
    static QtShellBackend instance;
    return instance;
}
}  // namespace

Backend& backend()
{
    return g_backend ? *g_backend : qtBackend();
}

Backend* setBackend(Backend* replacement)
{
    Backend* previous = g_backend;
    g_backend = replacement;
    return previous;
}

int MessageBox(QWidget* parent, const QString& text, const QString& caption, int buttons, int icon)
{
    QString oneLine = text;
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Written before the box, which blocks until answered; the box itself keeps the line breaks.
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(oneLine));
    std::fflush(stderr);
    return backend().messageBox(parent, text, caption, buttons, icon);
}

int ExecDialog(QDialog& dialog)
{
    return backend().execDialog(dialog);
}

bool OpenUrl(const QUrl& url)
{
    return backend().openUrl(url);
}

QString QtFilterFromWindows(const QString& windowsFilter)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    // Labels and patterns alternate: "Movies|*.swf;*.spl|All|*.*||" gives "Movies (*.swf
    // *.spl);;All (*.*)". The closing bars leave only empty parts, which are skipped, and a last
    // label without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(QLatin1String(";;"));
}

}  // namespace shell
