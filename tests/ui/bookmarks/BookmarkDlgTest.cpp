/*
 * Drives the bookmark title dialog through scripts that stand in for the user. Each test queues a
 * script on the ScriptedShell before it calls RunModal(); the script finds controls by their
 * numeric id, types or clicks, and hands back the dialog's result. The tests then check that
 * result and the title, which RunModal() takes by reference and changes only when the dialog is
 * confirmed.
 */
#include "ui/bookmarks/CBookmarkDlg.h"

#include "tests/support/ScriptedShell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Relies on each control's object name being "ctl" followed by its id. A wrong id or a wrong
// control type gives null, which the callers here don't check.
template <typename Control>
Control* ControlOf(QDialog& dialog, int id)
{
    return dialog.findChild<Control*>(QStringLiteral("ctl%1").arg(id));
}

void PressReturn(QWidget* target)
{
    // sendEvent() delivers the key before it returns, so the event can live on the stack and the
    // script can read the result straight after.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

TEST(BookmarkDlgTest, ShowsTheGivenTitleAndConfirmsWithOk)
{
    ScriptedShell shell;
    shell.dialogScripts.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Bookmark"));
        EXPECT_EQ(ControlOf<QLabel>(dialog, CBookmarkDlg::IDC_LABEL)->text(), QStringLiteral("PlayListName"));
        EXPECT_EQ(ControlOf<QPushButton>(dialog, CBookmarkDlg::IDC_OK)->text(), QStringLiteral("Ok"));
        EXPECT_TRUE(ControlOf<QPushButton>(dialog, CBookmarkDlg::IDC_OK)->isDefault());
        auto* edit = ControlOf<QLineEdit>(dialog, CBookmarkDlg::IDC_TITLE);
        EXPECT_EQ(edit->text(), QStringLiteral("标签-3"));
        edit->setText(QStringLiteral("opening"));
        // click() runs the connected slots at once, so result() on the next line already tells how
        // the dialog ended.
        ControlOf<QPushButton>(dialog, CBookmarkDlg::IDC_OK)->click();
        return dialog.result();
    });
    CBookmarkDlg dialog;
    QString title = QStringLiteral("标签-3");
    EXPECT_EQ(dialog.RunModal(title), 1);
    EXPECT_EQ(title, QStringLiteral("opening"));
}

TEST(BookmarkDlgTest, ReturnConfirmsWhereverTheFocusIs)
{
    // Cancel is among the targets on purpose: Return must confirm even when the key goes to that
    // button. Each pass has its own shell and dialog, so no script or result carries over.
    for (int target : {CBookmarkDlg::IDC_TITLE, CBookmarkDlg::IDC_CANCEL, CBookmarkDlg::IDC_OK}) {
        SCOPED_TRACE(target);
        ScriptedShell shell;
        shell.dialogScripts.push_back([target](QDialog& dialog) {
            ControlOf<QLineEdit>(dialog, CBookmarkDlg::IDC_TITLE)->setText(QStringLiteral("by key"));
            PressReturn(dialog.findChild<QWidget*>(QStringLiteral("ctl%1").arg(target)));
            return dialog.result();
        });
        CBookmarkDlg dialog;
        QString title;
        EXPECT_EQ(dialog.RunModal(title), 1);
        EXPECT_EQ(title, QStringLiteral("by key"));
    }
}

TEST(BookmarkDlgTest, CancelAndEscapeLeaveTheTitle)
{
    ScriptedShell shell;
    // One script for each way out, the Cancel button and the Escape key. Both change the text
    // first, so a title that leaked out would show as "changed".
    shell.dialogScripts.push_back([](QDialog& dialog) {
        ControlOf<QLineEdit>(dialog, CBookmarkDlg::IDC_TITLE)->setText(QStringLiteral("changed"));
        ControlOf<QPushButton>(dialog, CBookmarkDlg::IDC_CANCEL)->click();
        return dialog.result();
    });
    shell.dialogScripts.push_back([](QDialog& dialog) {
        ControlOf<QLineEdit>(dialog, CBookmarkDlg::IDC_TITLE)->setText(QStringLiteral("changed"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
        return dialog.result();
    });
    for (int i = 0; i < 2; ++i) {
        CBookmarkDlg dialog;
        QString title = QStringLiteral("kept");
        EXPECT_NE(dialog.RunModal(title), 1);
        EXPECT_EQ(title, QStringLiteral("kept"));
    }
}

TEST(BookmarkDlgTest, TitlesAreCutTo255Characters)
{
    ScriptedShell shell;
    shell.dialogScripts.push_back([](QDialog& dialog) {
        auto* edit = ControlOf<QLineEdit>(dialog, CBookmarkDlg::IDC_TITLE);
        // The field itself must cut the text, before the dialog is accepted. This character is one
        // QChar but three bytes in UTF-8, so the limit of 255 is shown to count characters and not
        // bytes.
        edit->setText(QString(400, QChar(0x6807)));
        EXPECT_EQ(edit->text().size(), 255);
        dialog.accept();
        return dialog.result();
    });
    CBookmarkDlg dialog;
    QString title;
    EXPECT_EQ(dialog.RunModal(title), 1);
    EXPECT_EQ(title, QString(255, QChar(0x6807)));
}

}  // namespace
