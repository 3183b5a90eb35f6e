/*
 * Carries out the shell's dialogs with Qt and translates between the Windows message box numbers
 * and Qt's. A message box request passes through messageIcon and standardButtons on the way in,
 * and the clicked button comes back through answerFor. The other methods hand their arguments
 * straight to Qt. The dialogs are modal and return only once they are closed, though other events
 * are still handled meanwhile.
 */
#include "platform/shell/QtShellBackend.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace shell {

namespace {

// The low four bits hold the button set, so a combined 0x24 gives 4, Yes and No. An unlisted set
// falls back to a lone Ok, so the box can still be closed.
QMessageBox::StandardButtons standardButtons(int buttons)
{
    switch (buttons & 0xF) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

// The next four bits hold the icon: the same 0x24 gives 0x20, the question mark.
QMessageBox::Icon messageIcon(int icon)
{
    switch (icon & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The default stands for Ok, the one other button standardButtons can offer. Closing a box that
// has Cancel counts as Cancel.
int answerFor(int clicked)
{
    switch (clicked) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return IDOK;
    }
}

}  // namespace

int QtShellBackend::messageBox(QWidget* parent, const QString& text, const QString& caption,
                               int buttons, int icon)
{
    QMessageBox box(messageIcon(icon), caption, text, standardButtons(buttons), parent);
    return answerFor(box.exec());
}

QString QtShellBackend::chooseFolder(QWidget* parent, const QString& title, const QString& initialFolder)
{
    return QFileDialog::getExistingDirectory(parent, title, initialFolder);
}

QStringList QtShellBackend::openFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                          const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

// A cancelled dialog gives an empty string, as it does in saveFileName.
QString QtShellBackend::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString QtShellBackend::saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

int QtShellBackend::execDialog(QDialog& dialog)
{
    return dialog.exec();
}

// True means the desktop accepted the request, not that the target was really opened.
bool QtShellBackend::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

}  // namespace shell
