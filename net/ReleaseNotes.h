#pragma once

#include <QByteArray>

// The service writes "|" for a line break in its release notes. Returns the notes
// with CR LF for each "|", no longer than the 1023 characters an answer may have;
// a line break that no longer fits is left out whole.
QByteArray ReleaseNotesWithLineBreaks(const QByteArray& answer);
