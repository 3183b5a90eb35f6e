/*
 * Edits the general options of the PlayerSettings object it was given. The constructor builds the
 * controls without reading any setting; EnsureInitialised copies the settings in once, and later
 * calls leave the person's edits alone until ClearInitialised. Save copies the controls back and
 * then calls the saver. Since no setting changes before Save, cancelling has nothing to undo on
 * this page.
 */
#include "ui/settings/CPropertyPage2.h"

#include "core/ChooseFolder.h"
#include "res/ControlId.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QCheckBox* NewCheckBox(const QString& text, int id, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    SetControlId(box, id);
    return box;
}

// Check-box states are stored as 0 (unchecked) and 1 (checked).
int CheckState(const QCheckBox* box)
{
    return box->isChecked() ? 1 : 0;
}

}  // namespace

// The page keeps a reference to the settings, not a copy, so that object must outlive the page.
CPropertyPage2::CPropertyPage2(PlayerSettings& settings, SettingsSaver saveSettings, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_saveSettings(std::move(saveSettings))
{
    setWindowTitle(tr("General Setting"));

    auto* playlistGroup = new QGroupBox(tr("Play list"), this);
    m_loopPlay = NewCheckBox(tr("play list loop "), IDC_LOOP_PLAY, playlistGroup);
    m_autoSave = NewCheckBox(tr("Auto save playlist"), IDC_AUTO_SAVE, playlistGroup);
    m_autoPlay = NewCheckBox(tr("Automatically play when playlist is loaded"), IDC_AUTO_PLAY,
                             playlistGroup);
    m_shuffle = NewCheckBox(tr("Shuffle play"), IDC_SHUFFLE, playlistGroup);
    auto* playlistLayout = new QVBoxLayout(playlistGroup);
    for (QCheckBox* box : {m_loopPlay, m_autoSave, m_autoPlay, m_shuffle})
        playlistLayout->addWidget(box);

    m_noCheckUpgrade = NewCheckBox(tr("Don't check new version."), IDC_NO_CHECK_UPGRADE, this);

    // The capture controls stay hidden; the edit is read-only input, filled by "Select...".
    m_captureGroup = new QGroupBox(tr("Capture Image"), this);
    m_captureLabel = new QLabel(tr("Save to"), m_captureGroup);
    SetControlId(m_captureLabel, IDC_CAPTURE_LABEL);
    m_capturePath = new QLineEdit(m_captureGroup);
    SetControlId(m_capturePath, IDC_CAPTURE_PATH);
    // Disabling stops typing only; setText still works, so the folder button and the fill can
    // change the path.
    m_capturePath->setEnabled(false);
    m_captureSelect = new QPushButton(tr("Select..."), m_captureGroup);
    SetControlId(m_captureSelect, IDC_CAPTURE_SELECT);
    m_captureStore = NewCheckBox(tr("Store Captrue Image to this path"), IDC_CAPTURE_STORE,
                                 m_captureGroup);
    auto* captureLayout = new QGridLayout(m_captureGroup);
    captureLayout->addWidget(m_captureLabel, 0, 0);
    captureLayout->addWidget(m_capturePath, 0, 1);
    captureLayout->addWidget(m_captureSelect, 0, 2);
    captureLayout->addWidget(m_captureStore, 1, 0, 1, 3);
    // Hiding the group hides the controls inside it too. They still exist, and OnInitDialog and
    // Save go on using them to carry the capture settings through.
    m_captureGroup->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(playlistGroup);
    layout->addWidget(m_noCheckUpgrade);
    layout->addWidget(m_captureGroup);
    layout->addStretch(1);

    connect(m_captureSelect, &QPushButton::clicked, this, &CPropertyPage2::OnSelectCaptureFolder);
}

void CPropertyPage2::EnsureInitialised()
{
    if (!m_initialised)
        OnInitDialog();
}

void CPropertyPage2::OnInitDialog()
{
    const PlayerSettings& settings = m_settings;
    m_capturePath->setText(settings.captureImagePath);
    // Any non-zero value switches the version check off; the other options count
    // only when they are exactly 1.
    m_noCheckUpgrade->setChecked(settings.noCheckUpgrade != 0);
    m_captureStore->setChecked(settings.captureImageStore == 1);
    // A stored 2 therefore leaves this box unchecked and is saved as 0, while a 2 in
    // noCheckUpgrade checks its box and is saved as 1.
    m_loopPlay->setChecked(settings.playlistLoopPlay == 1);
    m_autoSave->setChecked(settings.playlistAutoSave == 1);
    m_autoPlay->setChecked(settings.playlistAutoPlay == 1);
    m_shuffle->setChecked(settings.playlistShuffle == 1);
    // From here on EnsureInitialised returns at once and Save may write.
    m_initialised = true;
}

void CPropertyPage2::OnSelectCaptureFolder()
{
    // The string starts empty, so if it is still empty after the call, the path shown stays as it
    // was. A chosen folder goes only into the edit; the settings receive it in Save.
    QString folder;
    ChooseFolder(folder, this, m_settings.captureImagePath);
    if (!folder.isEmpty())
        m_capturePath->setText(folder);
}

void CPropertyPage2::Save()
{
    // Without this check, a page whose tab was not opened would replace the stored options with
    // whatever its unfilled boxes show.
    if (!m_initialised)
        return;
    m_settings.captureImagePath = m_capturePath->text();
    m_settings.noCheckUpgrade = CheckState(m_noCheckUpgrade);
    m_settings.captureImageStore = CheckState(m_captureStore);
    m_settings.playlistLoopPlay = CheckState(m_loopPlay);
    m_settings.playlistAutoSave = CheckState(m_autoSave);
    m_settings.playlistAutoPlay = CheckState(m_autoPlay);
    m_settings.playlistShuffle = CheckState(m_shuffle);
    // The saver may be empty, and calling an empty std::function throws. The settings object has
    // its new values either way.
    if (m_saveSettings)
        m_saveSettings(SETTINGS_GENERAL_PAGE);
}
