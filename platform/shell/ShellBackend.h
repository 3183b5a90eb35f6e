#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;
class QDialog;

namespace shell {

// Button sets and answers keep the numbers of the Windows message box
// (MB_OK = 0, MB_OKCANCEL = 1, MB_YESNO = 4; IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7).
enum Buttons { MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4 };
enum Icon { MB_ICONNONE = 0x0, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
            MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40 };
enum Answer { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// The dialogs behind every modal interaction: Qt's in the program
// (QtShellBackend), scripted answers in tests.
class Backend {
public:
    virtual ~Backend() = default;
    virtual int messageBox(QWidget* parent, const QString& text, const QString& caption,
                           int buttons, int icon) = 0;
    // Returns the chosen folder, or an empty string when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& title,
                                 const QString& initialFolder) = 0;
    // `filter` is in Qt's form ("Flash (*.swf)"); an empty list means cancelled.
    virtual QStringList openFileNames(QWidget* parent, const QString& caption,
                                      const QString& folder, const QString& filter) = 0;
    virtual QString openFileName(QWidget* parent, const QString& caption,
                                 const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption,
                                 const QString& folder, const QString& filter) = 0;
    // Runs a modal dialog of the program and returns QDialog::Accepted or Rejected.
    virtual int execDialog(QDialog& dialog) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
};

}  // namespace shell
