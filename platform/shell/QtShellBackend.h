/*
 * Declares the backend that shows real dialogs. It holds no state, so one shared instance can
 * serve the whole program, and callers reach it through the Backend interface, where another
 * implementation can take its place.
 */
#pragma once

#include "platform/shell/ShellBackend.h"

namespace shell {

// The shell backend a person uses: Qt's message boxes, file dialogs and desktop services.
class QtShellBackend : public Backend {
public:
    // Takes and returns the Windows numbers, so Qt's button values stay inside.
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
};

}  // namespace shell
