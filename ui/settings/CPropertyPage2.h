#pragma once

#include "core/PlayerSettings.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The "General Setting" page: playlist options, the version-check switch and the
// capture folder. The capture controls are kept hidden; their settings still
// pass through the page unchanged.
class CPropertyPage2 : public QWidget {
    Q_OBJECT

public:
    static constexpr int IDD = 221;
    static constexpr int IDC_LOOP_PLAY = 1047;
    static constexpr int IDC_AUTO_SAVE = 1048;
    static constexpr int IDC_AUTO_PLAY = 1049;
    static constexpr int IDC_SHUFFLE = 1051;
    static constexpr int IDC_NO_CHECK_UPGRADE = 1045;
    static constexpr int IDC_CAPTURE_LABEL = 1018;
    static constexpr int IDC_CAPTURE_PATH = 1050;
    static constexpr int IDC_CAPTURE_SELECT = 1000;
    static constexpr int IDC_CAPTURE_STORE = 1046;

    // The page shows and changes `settings`; `saveSettings` makes them persistent.
    CPropertyPage2(PlayerSettings& settings, SettingsSaver saveSettings, QWidget* parent = nullptr);

    void EnsureInitialised();
    bool IsInitialised() const { return m_initialised; }
    void ClearInitialised() { m_initialised = false; }

    // Writes the controls into the settings and saves the general group; does
    // nothing when the page was never shown.
    void Save();

private:
    void OnInitDialog();
    void OnSelectCaptureFolder();

    PlayerSettings& m_settings;
    SettingsSaver m_saveSettings;
    bool m_initialised = false;
    QCheckBox* m_loopPlay;
    QCheckBox* m_autoSave;
    QCheckBox* m_autoPlay;
    QCheckBox* m_shuffle;
    QCheckBox* m_noCheckUpgrade;
    QGroupBox* m_captureGroup;
    QLabel* m_captureLabel;
    QLineEdit* m_capturePath;
    QPushButton* m_captureSelect;
    QCheckBox* m_captureStore;
};
