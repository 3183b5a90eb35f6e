/*
 * Reports a problem once per cause for the life of the process.
 */
#include "platform/shell/ReportOnce.h"

#include "platform/shell/Shell.h"
#include "platform/shell/TerminationSignals.h"

#include <QSet>

#include <cstdio>

namespace shell {

bool ReportOnce(const QString& cause, const QString& text, QWidget* parent)
{
    static QSet<QString> reported;
    if (reported.contains(cause))
        return false;
    // Recorded before the box opens: its event loop may report the same cause again, which would
    // open a second box.
    reported.insert(cause);
    if (TerminationSignals::Received()) {
        std::fprintf(stderr, "Korvane: %s\n", qUtf8Printable(text));
        std::fflush(stderr);
        return true;
    }
    MessageBox(parent, text, QStringLiteral("Korvane"), MB_OK, MB_ICONWARNING);
    return true;
}

}  // namespace shell
