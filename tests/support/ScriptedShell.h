#pragma once

#include "platform/shell/Shell.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>

// Answers the program's modal interactions for a test and records them.
// Installed for the lifetime of the object. Without a scripted answer a message
// box gets the cautious answer (IDOK for an OK box, IDNO, else IDCANCEL), a
// chooser is cancelled and a dialog is rejected.
class ScriptedShell : public shell::Backend {
public:
    struct Message {
        QString text;
        QString caption;
        int buttons;
    };
    struct Chooser {
        QString kind;  // "folder", "open", "openMany", "save"
        QString caption;
        QString folder;
        QString filter;
    };

    ScriptedShell();
    ~ScriptedShell() override;

    // Queues the answers, used in order.
    std::deque<int> messageAnswers;
    std::deque<QString> folderAnswers;
    std::deque<QStringList> fileAnswers;  // used by open, openMany and save choosers
    // Called with each modal dialog; returns QDialog::Accepted or Rejected.
    std::deque<std::function<int(QDialog&)>> dialogScripts;

    std::vector<Message> messages;
    std::vector<Chooser> choosers;
    QStringList dialogTitles;
    std::vector<QUrl> openedUrls;
    bool openUrlSucceeds = true;

    int messageBox(QWidget* parent, const QString& text, const QString& caption, int buttons,
                   int icon) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& initialFolder) override;
    QStringList openFileNames(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    int execDialog(QDialog& dialog) override;
    bool openUrl(const QUrl& url) override;

private:
    QStringList nextFiles();
    shell::Backend* m_previous;
};
