#pragma once

#include <QString>

class QWidget;

namespace shell {

// Tells the person about a problem with one of their files, once per cause: the
// first report of `cause` shows `text` in a message box (and, as every message
// box does, on standard error); later reports of the same cause say nothing.
// Once the program has been told to terminate (a logout, a kill) nobody is left
// to answer a box, and the text goes to standard error only. Returns whether
// this report was the first of its cause.
bool ReportOnce(const QString& cause, const QString& text, QWidget* parent = nullptr);

}  // namespace shell
