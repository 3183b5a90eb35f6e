#pragma once

#include "core/PlayerSettings.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The new-version dialog: the message, the release notes the service gives,
// the "Don't check new version." switch, and the choice between carrying on and
// downloading. exec() returns RESULT_DOWNLOAD, RESULT_CONTINUE, or RESULT_CANCEL
// for Escape and the close box.
class CUpgradeDlg : public QDialog {
    Q_OBJECT

public:
    // Control and command ids of the dialog.
    enum ControlId {
        IDC_NO_CHECK_UPGRADE = 1045,
        IDC_UPGRADE_MESSAGE = 1018,
        IDC_UPGRADE_INFO = 1050,
        IDC_UPGRADE_CONTINUE = 10461,
        IDC_DOWNLOAD_NEW_VERSION = 1003,
    };
    enum Result { RESULT_CONTINUE = 0, RESULT_DOWNLOAD = 1, RESULT_CANCEL = 2 };

    // Fetches the release notes at once; the dialog is ready to run when this returns.
    // The switch starts from `settings` and goes back there, saved with `saveSettings`.
    CUpgradeDlg(const QString& message, PlayerSettings& settings, SettingsSaver saveSettings,
                QWidget* owner = nullptr);

    void OnCommand(int id);
    // Ends the dialog; whichever way it ends, the switch is stored and saved.
    void done(int result) override;
    void reject() override;

    // Fetches the release notes into the notes box; leaves it empty when the
    // service gives none.
    void LoadUpgradeInfo();

    QLabel* MessageLabel() const { return m_message; }
    QPlainTextEdit* NotesEdit() const { return m_notes; }
    QCheckBox* NoCheckUpgradeBox() const { return m_noCheckUpgrade; }
    QPushButton* ContinueButton() const { return m_continue; }
    QPushButton* DownloadButton() const { return m_download; }

private:
    QPushButton* AddButton(const QString& text, int id);

    PlayerSettings& m_settings;
    SettingsSaver m_saveSettings;
    QLabel* m_message;
    QPlainTextEdit* m_notes;
    QCheckBox* m_noCheckUpgrade;
    QPushButton* m_continue;
    QPushButton* m_download;
};
