/*
 * Stands in as the shell backend while it exists, so that code opening modal windows runs on
 * without a person. Each modal call first records what was asked, then takes the front answer of
 * its queue, or a cautious one when the queue is empty. A test fills the queues before the code
 * runs and reads the records afterwards.
 */
#include "tests/support/ScriptedShell.h"

ScriptedShell::ScriptedShell() : m_previous(shell::setBackend(this)) {}

// Puts back the backend found at construction, so nested instances must be destroyed innermost
// first.
ScriptedShell::~ScriptedShell()
{
    shell::setBackend(m_previous);
}

int ScriptedShell::messageBox(QWidget*, const QString& text, const QString& caption, int buttons, int)
{
    messages.push_back({text, caption, buttons});
    if (!messageAnswers.empty()) {
        const int answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    // The low four bits select the button set; higher bits must not affect the choice.
    switch (buttons & 0xF) {
    case shell::MB_OK: return shell::IDOK;
    case shell::MB_YESNO: return shell::IDNO;
    default: return shell::IDCANCEL;
    }
}

QString ScriptedShell::chooseFolder(QWidget*, const QString& title, const QString& initialFolder)
{
    choosers.push_back({QStringLiteral("folder"), title, initialFolder, {}});
    if (folderAnswers.empty())
        return {};
    QString answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

// One queue serves all three file choosers, so answers go by call order, not by kind. A queued
// empty list is used up and acts as a cancel.
QStringList ScriptedShell::nextFiles()
{
    if (fileAnswers.empty())
        return {};
    QStringList answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QStringList ScriptedShell::openFileNames(QWidget*, const QString& caption, const QString& folder,
                                         const QString& filter)
{
    choosers.push_back({QStringLiteral("openMany"), caption, folder, filter});
    return nextFiles();
}

QString ScriptedShell::openFileName(QWidget*, const QString& caption, const QString& folder,
                                    const QString& filter)
{
    choosers.push_back({QStringLiteral("open"), caption, folder, filter});
    const QStringList files = nextFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString ScriptedShell::saveFileName(QWidget*, const QString& caption, const QString& folder,
                                    const QString& filter)
{
    choosers.push_back({QStringLiteral("save"), caption, folder, filter});
    const QStringList files = nextFiles();
    return files.isEmpty() ? QString() : files.first();
}

int ScriptedShell::execDialog(QDialog& dialog)
{
    dialogTitles << dialog.windowTitle();
    if (dialogScripts.empty())
        return QDialog::Rejected;
    // Taken off the queue before it runs, so a dialog the script opens in turn gets the next
    // script.
    auto script = std::move(dialogScripts.front());
    dialogScripts.pop_front();
    return script(dialog);
}

bool ScriptedShell::openUrl(const QUrl& url)
{
    openedUrls.push_back(url);
    return openUrlSucceeds;
}
