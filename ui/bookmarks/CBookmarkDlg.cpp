/*
 * Asks for one bookmark title in a modal dialog. RunModal fills the edit, runs the dialog and
 * hands the text back only when it ends as accepted. Acceptance comes from the Ok button or from
 * eventFilter, which the constructor installs on the edit, both buttons and the dialog itself.
 */
#include "ui/bookmarks/CBookmarkDlg.h"

#include "platform/shell/Shell.h"
#include "res/ControlId.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CBookmarkDlg::CBookmarkDlg(QWidget* parent) : QDialog(parent), m_titleEdit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Add Bookmark"));

    auto* label = new QLabel(QStringLiteral("PlayListName"), this);
    SetControlId(label, IDC_LABEL);
    SetControlId(m_titleEdit, IDC_TITLE);
    m_titleEdit->setMaxLength(kMaxTitleLength);
    m_titleEdit->setMinimumWidth(240);
    label->setBuddy(m_titleEdit);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(ok, IDC_OK);
    SetControlId(cancel, IDC_CANCEL);
    ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_titleEdit);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Return confirms wherever the focus is, even on the Cancel button.
    for (QWidget* child : {static_cast<QWidget*>(m_titleEdit), static_cast<QWidget*>(ok),
                           static_cast<QWidget*>(cancel), static_cast<QWidget*>(this)})
        child->installEventFilter(this);
}

bool CBookmarkDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main Return key and the keypad's Enter as different keys. Returning true
        // ends the event here, so a focused Cancel button cannot take it as a click.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int CBookmarkDlg::RunModal(QString& title)
{
    m_titleEdit->setText(title.left(kMaxTitleLength));
    // With the whole text selected, the first key typed replaces the offered title.
    m_titleEdit->selectAll();
    m_titleEdit->setFocus();
    if (shell::ExecDialog(*this) != QDialog::Accepted)
        return 0;
    title = m_titleEdit->text().left(kMaxTitleLength);
    return 1;
}
