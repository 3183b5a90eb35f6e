#pragma once

#include "ui/settings/CPropertyPage1.h"
#include "ui/settings/CPropertyPage2.h"

#include <QDialog>

class QDialogButtonBox;
class QTabWidget;

// The settings dialog "Option": the "Player Control" and "General Setting" pages.
// A page is filled the first time its tab is shown, and only filled pages are
// saved when OK is pressed; Cancel saves nothing and puts the balance back.
class CPropertySheetSettings : public QDialog {
    Q_OBJECT

public:
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;

    // `balanceSink` receives the balance while the slider moves; by default the
    // balance goes to the application's media player, when there is one.
    explicit CPropertySheetSettings(QWidget* parent = nullptr,
                                    CPropertyPage1::BalanceSink balanceSink = {});

    // Shows the sheet modally with the first page selected; true when OK closed it.
    bool DoModal();

    // Shows page `index` as a tab click does.
    void SetActivePage(int index);
    int ActivePageIndex() const;

    CPropertyPage1& PlayerControlPage() { return m_page1; }
    CPropertyPage2& GeneralPage() { return m_page2; }

    // OK: saves the pages that were shown, then closes.
    void accept() override;
    // Cancel and closing: nothing is saved, and a balance moved while the sheet
    // was open goes back to what it was.
    void reject() override;

private:
    void OnPageShown(int index);

    QTabWidget* m_tabs;
    CPropertyPage1& m_page1;
    CPropertyPage2& m_page2;
    QDialogButtonBox* m_buttons;
};

// The main window's settings command (button 1038, the "Settings" menu items):
// shows the sheet and returns true when it was closed with OK.
bool ShowSettingsDialog(QWidget* parent);

// Hands a balance from -10000 to 10000 to the application's media player; does
// nothing while there is none.
void ApplyBalanceToMediaPlayer(long balance);
