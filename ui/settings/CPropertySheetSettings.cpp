/*
 * Joins the two settings pages in a modal tab dialog and decides when each is filled and saved.
 * DoModal marks both as unfilled and fills the first; a tab change leads to OnPageShown, which
 * fills the other when it is first opened. OK calls Save on both pages, and an unfilled one skips
 * itself. Cancel has only the balance to undo, as it alone acts before OK.
 */
#include "ui/settings/CPropertySheetSettings.h"

#include "platform/shell/Shell.h"
#include "res/ControlId.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertySheetSettings::CPropertySheetSettings(QWidget* parent,
                                               CPropertyPage1::BalanceSink balanceSink)
    : QDialog(parent),
      m_tabs(new QTabWidget(this)),
      m_page1(*new CPropertyPage1(balanceSink ? std::move(balanceSink)
                                              : CPropertyPage1::BalanceSink(ApplyBalanceToMediaPlayer))),
      m_page2(*new CPropertyPage2),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("Option"));

    // The pages are created without a parent; addTab gives them to the tab widget, which deletes
    // them.
    m_tabs->addTab(&m_page1, m_page1.windowTitle());
    m_tabs->addTab(&m_page2, m_page2.windowTitle());
    m_tabs->setCurrentIndex(0);

    // Only OK and Cancel, at the right edge: no Apply, no Help.
    QPushButton* ok = m_buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = m_buttons->button(QDialogButtonBox::Cancel);
    ok->setText(QStringLiteral("OK"));
    cancel->setText(QStringLiteral("Cancel"));
    SetControlId(ok, IDOK);
    SetControlId(cancel, IDCANCEL);
    m_buttons->setCenterButtons(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &CPropertySheetSettings::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CPropertySheetSettings::reject);
    // Connected after the tabs are added, because adding the first one already changes the current
    // index and would fill the page too early.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheetSettings::OnPageShown);
}

bool CPropertySheetSettings::DoModal()
{
    m_page1.ClearInitialised();
    m_page2.ClearInitialised();
    SetActivePage(0);
    // Selecting a page that is already current emits no signal, so the first page is filled by a
    // direct call.
    OnPageShown(0);
    return shell::ExecDialog(*this) == QDialog::Accepted;
}

void CPropertySheetSettings::SetActivePage(int index)
{
    m_tabs->setCurrentIndex(index);
}

int CPropertySheetSettings::ActivePageIndex() const
{
    return m_tabs->currentIndex();
}

void CPropertySheetSettings::OnPageShown(int index)
{
    if (index == 0)
        m_page1.EnsureInitialised();
    else if (index == 1)
        m_page2.EnsureInitialised();
}

void CPropertySheetSettings::accept()
{
    m_page1.Save();
    m_page2.Save();
    QDialog::accept();
}

void CPropertySheetSettings::reject()
{
    m_page1.RestoreBalance();
    QDialog::reject();
}

bool ShowSettingsDialog(QWidget* parent)
{
    CPropertySheetSettings sheet(parent);
    return sheet.DoModal();
}
