/*
 * Works the settings sheet the way a user would and then checks three places: the settings held by
 * App(), the values stored under registry::kKorvaneKey, and the balance moves passed to the
 * sheet's callback. The fixture starts each test with a new configuration folder and default
 * settings. For modal runs a test queues one lambda per dialog on a ScriptedShell; the lambda
 * operates the controls, ends the dialog and returns its result. Other tests skip the modal loop
 * and fill or show the pages directly.
 */
#include "ui/settings/CPropertySheetSettings.h"

#include "app/CPlayerApp.h"
#include "platform/registry/RegKey.h"
#include "tests/support/ScriptedShell.h"
#include "res/ControlId.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using registry::RegKey;
using registry::RegValue;

namespace {

// Googletest builds a new fixture object for each test, so the temporary folder and the recorded
// balances start out empty. App() outlives the fixture, which is why its settings are reset on
// both sides of a test.
class SettingsSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_configHome.isValid());
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        // Set before the key is created below, so that a store kept under this variable lands in
        // the temporary folder.
        qputenv("XDG_CONFIG_HOME", m_configHome.path().toUtf8());
        ASSERT_TRUE(RegKey::Create(registry::kKorvaneKey));
        App().settings = PlayerSettings{};
        App().settings.captureImagePath = QStringLiteral("/captures/here");
    }

    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
        App().settings = PlayerSettings{};
    }

    // Plants a value before a sheet runs, so a later read shows whether the sheet overwrote it. A
    // failing ASSERT leaves only this helper: the test is marked as failed, but its body goes on.
    static void Store(const QString& name, uint32_t value)
    {
        auto key = RegKey::Open(registry::kKorvaneKey);
        ASSERT_TRUE(key);
        key->SetValue(name, RegValue::dword(value));
        ASSERT_TRUE(key->Close());
    }

    // Returns an empty optional when the key cannot be opened, the value is absent or it gives no
    // number. A stored 0 is still a present value, so EXPECT_FALSE on the result means "never
    // written", not "zero".
    static std::optional<uint32_t> StoredDword(const QString& name)
    {
        auto key = RegKey::Open(registry::kKorvaneKey);
        if (!key)
            return std::nullopt;
        auto value = key->QueryValue(name);
        return value ? value->toDword() : std::nullopt;
    }

    static std::optional<QString> StoredText(const QString& name)
    {
        auto key = RegKey::Open(registry::kKorvaneKey);
        if (!key)
            return std::nullopt;
        auto value = key->QueryValue(name);
        return value ? value->toText() : std::nullopt;
    }

    // A sheet whose balance moves are recorded instead of reaching a media player.
    std::unique_ptr<CPropertySheetSettings> NewSheet()
    {
        // The lambda captures the fixture, so a sheet must not outlive the test that made it.
        return std::make_unique<CPropertySheetSettings>(
            nullptr, [this](long balance) { m_balances.push_back(balance); });
    }

    static CPropertySheetSettings& Sheet(QDialog& dialog)
    {
        // The reference form of dynamic_cast throws for any other dialog, so a script given the
        // wrong window stops at once.
        return dynamic_cast<CPropertySheetSettings&>(dialog);
    }

    // Goes through the button itself, so whatever is connected to its click runs as well. click()
    // does nothing on a disabled button.
    static void Press(QDialog& dialog, int buttonId)
    {
        FindControl<QPushButton>(&dialog, buttonId)->click();
    }

    // The folder is deleted with the fixture, after TearDown has pointed the variable elsewhere.
    QTemporaryDir m_configHome;
    QByteArray m_savedConfigHome;
    // Collects the moves of all sheets in one test, in order; nothing clears it between sheets.
    std::vector<long> m_balances;
};

// OK saves the group of a page only if that page was initialised. Here the general tab is never
// opened.
TEST_F(SettingsSheetTest, OkWithOnlyThePlayerControlPageSeenWritesOnlyThatGroup)
{
    // The stored 1 differs from the 0 in memory, so writing the general group by mistake would
    // turn it into 0 and show up below.
    Store(QStringLiteral("playlist_shuffle"), 1);
    App().settings.playlistShuffle = 0;
    App().settings.forwardTimeValue = 25;

    ScriptedShell shell;
    // Has to be queued before DoModal, and has to end the dialog itself.
    shell.dialogScripts.push_back([](QDialog& dialog) {
        CPropertyPage1& page = Sheet(dialog).PlayerControlPage();
        FindControl<QRadioButton>(&page, CPropertyPage1::IDC_FORWARD_PERCENT)->click();
        FindControl<QSpinBox>(&page, CPropertyPage1::IDC_PERCENT_SPIN)->setValue(33);
        Press(dialog, CPropertySheetSettings::IDOK);
        return dialog.result();
    });
    auto sheet = NewSheet();
    EXPECT_TRUE(sheet->DoModal());

    EXPECT_EQ(shell.dialogTitles, QStringList{QStringLiteral("Option")});
    EXPECT_FALSE(sheet->GeneralPage().IsInitialised());
    EXPECT_EQ(StoredDword(QStringLiteral("forward_type")), 1u);
    // The frames step was not edited, yet it is stored: a group is written whole, not just its
    // changes.
    EXPECT_EQ(StoredDword(QStringLiteral("forward_time_value")), 25u);
    EXPECT_EQ(StoredDword(QStringLiteral("forward_percent_value")), 33u);
    EXPECT_EQ(StoredDword(QStringLiteral("Balance_pos")), 10u);
    // The general group is untouched: the stored value stays and none is added.
    EXPECT_EQ(StoredDword(QStringLiteral("playlist_shuffle")), 1u);
    EXPECT_FALSE(StoredDword(QStringLiteral("playlist_autosave")));
    // The stored name is spelled this way. With a corrected spelling the lookup would miss the
    // value and this check would pass whatever the sheet wrote.
    EXPECT_FALSE(StoredText(QStringLiteral("captureIamgePath")));
}

TEST_F(SettingsSheetTest, OkAfterOpeningBothPagesWritesBothGroups)
{
    App().settings.playlistAutoSave = 1;
    App().settings.captureImageStore = 1;

    ScriptedShell shell;
    shell.dialogScripts.push_back([](QDialog& dialog) {
        CPropertySheetSettings& sheet = Sheet(dialog);
        dialog.findChild<QTabWidget*>()->setCurrentIndex(1);  // the tab click
        CPropertyPage2& page = sheet.GeneralPage();
        // A click toggles, so the outcome depends on the page being filled first: auto-save goes
        // from 1 to 0, the other two from 0 to 1.
        FindControl<QCheckBox>(&page, CPropertyPage2::IDC_SHUFFLE)->click();
        FindControl<QCheckBox>(&page, CPropertyPage2::IDC_AUTO_SAVE)->click();
        FindControl<QCheckBox>(&page, CPropertyPage2::IDC_NO_CHECK_UPGRADE)->click();
        Press(dialog, CPropertySheetSettings::IDOK);
        return dialog.result();
    });
    auto sheet = NewSheet();
    EXPECT_TRUE(sheet->DoModal());

    const PlayerSettings& settings = App().settings;
    EXPECT_EQ(settings.playlistShuffle, 1);
    EXPECT_EQ(settings.playlistAutoSave, 0);
    EXPECT_EQ(settings.noCheckUpgrade, 1);
    EXPECT_EQ(StoredDword(QStringLiteral("playlist_shuffle")), 1u);
    EXPECT_EQ(StoredDword(QStringLiteral("playlist_autosave")), 0u);
    EXPECT_EQ(StoredDword(QStringLiteral("No_check_upgrade")), 1u);
    EXPECT_EQ(StoredDword(QStringLiteral("playlist_loopplay")), 0u);
    // The player control page comes up first, so its group is saved by the same OK, here with the
    // default step of 10.
    EXPECT_EQ(StoredDword(QStringLiteral("forward_time_value")), 10u);
    // The hidden capture settings pass through unchanged.
    EXPECT_EQ(StoredText(QStringLiteral("captureIamgePath")), QStringLiteral("/captures/here"));
    EXPECT_EQ(StoredDword(QStringLiteral("captureImageStore")), 1u);
}

// The balance takes effect while the slider moves, so Cancel has to send the old one again.
// Position 0 sends -10000, then Cancel sends (13 - 10) * 1000 = 3000.
TEST_F(SettingsSheetTest, CancelAfterMovingTheBalanceSavesNothingAndPutsTheBalanceBack)
{
    Store(QStringLiteral("Balance_pos"), 13);
    App().settings.balancePos = 13;
    App().settings.forwardTimeValue = 40;

    ScriptedShell shell;
    shell.dialogScripts.push_back([](QDialog& dialog) {
        CPropertyPage1& page = Sheet(dialog).PlayerControlPage();
        FindControl<QSlider>(&page, CPropertyPage1::IDC_BALANCE_SLIDER)->setValue(0);
        FindControl<QSpinBox>(&page, CPropertyPage1::IDC_FRAMES_SPIN)->setValue(99);
        // With both pages initialised, the checks below also prove that Cancel skips the general
        // group.
        dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
        Press(dialog, CPropertySheetSettings::IDCANCEL);
        return dialog.result();
    });
    auto sheet = NewSheet();
    EXPECT_FALSE(sheet->DoModal());

    EXPECT_EQ(m_balances, (std::vector<long>{-10000, 3000}));
    EXPECT_EQ(App().settings.balancePos, 13);
    EXPECT_EQ(App().settings.forwardTimeValue, 40);
    EXPECT_EQ(StoredDword(QStringLiteral("Balance_pos")), 13u);
    EXPECT_FALSE(StoredDword(QStringLiteral("forward_time_value")));
    EXPECT_FALSE(StoredDword(QStringLiteral("playlist_autosave")));

    // The next sheet, OK on the other page: the cancelled balance is not what is saved.
    shell.dialogScripts.push_back([](QDialog& dialog) {
        dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
        Press(dialog, CPropertySheetSettings::IDOK);
        return dialog.result();
    });
    EXPECT_TRUE(NewSheet()->DoModal());
    EXPECT_EQ(StoredDword(QStringLiteral("Balance_pos")), 13u);
    // Still the two moves of the first sheet: filling the slider and pressing OK send none.
    EXPECT_EQ(m_balances.size(), 2u);

    // Closing the sheet without moving the slider leaves the balance alone.
    shell.dialogScripts.push_back([](QDialog& dialog) {
        dialog.close();
        return dialog.result();
    });
    EXPECT_FALSE(NewSheet()->DoModal());
    EXPECT_EQ(m_balances.size(), 2u);
}

// Positions 0 to 20 map to (position - 10) * 1000, so 20 gives 10000 and 7 gives -3000.
TEST_F(SettingsSheetTest, BalanceSliderMapsEveryPositionAndFillingItIsNoMove)
{
    App().settings.balancePos = 13;
    auto sheet = NewSheet();
    CPropertyPage1& page = sheet->PlayerControlPage();
    page.EnsureInitialised();
    auto* slider = FindControl<QSlider>(&page, CPropertyPage1::IDC_BALANCE_SLIDER);
    EXPECT_EQ(slider->value(), 13);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 20);
    // Checked before any move, since it shows that loading 13 into the slider is not reported as
    // one.
    EXPECT_TRUE(m_balances.empty());

    // Each position differs from the one before it; QSlider signals no change for an equal value,
    // so a repeat would be missing from the list.
    for (int position : {20, 10, 0, 7})
        slider->setValue(position);
    EXPECT_EQ(m_balances, (std::vector<long>{10000, 0, -10000, -3000}));
    // The setting follows the slider at once, without OK.
    EXPECT_EQ(App().settings.balancePos, 7);
}

// Type 0 means frames; 1 and the out-of-range 5 both select percent.
TEST_F(SettingsSheetTest, ForwardTypeEnablesItsOwnStepInput)
{
    struct Case {
        int storedType;
        bool framesEnabled;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{5, false}}) {
        SCOPED_TRACE(c.storedType);
        // Set before the page is initialised, because that is when the stored type reaches the
        // controls.
        App().settings.forwardType = c.storedType;
        auto sheet = NewSheet();
        CPropertyPage1& page = sheet->PlayerControlPage();
        page.EnsureInitialised();
        auto* frames = FindControl<QSpinBox>(&page, CPropertyPage1::IDC_FRAMES_SPIN);
        auto* percent = FindControl<QSpinBox>(&page, CPropertyPage1::IDC_PERCENT_SPIN);
        EXPECT_EQ(frames->isEnabled(), c.framesEnabled);
        EXPECT_EQ(percent->isEnabled(), !c.framesEnabled);
        EXPECT_EQ(FindControl<QRadioButton>(&page, CPropertyPage1::IDC_FORWARD_FRAMES)->isChecked(),
                  c.framesEnabled);
    }

    App().settings.forwardType = 0;
    auto sheet = NewSheet();
    CPropertyPage1& page = sheet->PlayerControlPage();
    page.EnsureInitialised();
    auto* frames = FindControl<QSpinBox>(&page, CPropertyPage1::IDC_FRAMES_SPIN);
    auto* percent = FindControl<QSpinBox>(&page, CPropertyPage1::IDC_PERCENT_SPIN);
    FindControl<QRadioButton>(&page, CPropertyPage1::IDC_FORWARD_PERCENT)->click();
    EXPECT_FALSE(frames->isEnabled());
    EXPECT_TRUE(percent->isEnabled());
    FindControl<QRadioButton>(&page, CPropertyPage1::IDC_FORWARD_FRAMES)->click();
    EXPECT_TRUE(frames->isEnabled());
    EXPECT_FALSE(percent->isEnabled());
}

// Frames run from 1 to 600 and percent from 1 to 99. A stored value is cut to its low 16 bits
// before it is clamped: 0x10000 + 50 shows 50, where clamping alone would show 600. OK then stores
// the shown value, not the original.
TEST_F(SettingsSheetTest, StepValuesShowAndSaveWithinTheirRanges)
{
    struct Case {
        int storedFrames;
        int storedPercent;
        int shownFrames;
        int shownPercent;
    };
    const Case cases[] = {
        {600, 99, 600, 99},
        {1, 1, 1, 1},
        {0x10000 + 50, 0x20000 + 7, 50, 7},  // an up-down position is 16 bits
        {0, 0, 1, 1},
        {601, 100, 600, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedFrames);
        App().settings.forwardTimeValue = c.storedFrames;
        App().settings.forwardPercentValue = c.storedPercent;
        ScriptedShell shell;
        shell.dialogScripts.push_back([](QDialog& dialog) {
            Press(dialog, CPropertySheetSettings::IDOK);
            return dialog.result();
        });
        auto sheet = NewSheet();
        // The sheet keeps its pages after the dialog ends, so the inputs can still be read through
        // this reference.
        CPropertyPage1& page = sheet->PlayerControlPage();
        EXPECT_TRUE(sheet->DoModal());
        EXPECT_EQ(FindControl<QSpinBox>(&page, CPropertyPage1::IDC_FRAMES_SPIN)->value(), c.shownFrames);
        EXPECT_EQ(FindControl<QSpinBox>(&page, CPropertyPage1::IDC_PERCENT_SPIN)->value(), c.shownPercent);
        EXPECT_EQ(StoredDword(QStringLiteral("forward_time_value")), uint32_t(c.shownFrames));
        EXPECT_EQ(StoredDword(QStringLiteral("forward_percent_value")), uint32_t(c.shownPercent));
    }
}

TEST_F(SettingsSheetTest, OnlyOkAndCancelShowAndTheCaptureControlsStayHidden)
{
    auto sheet = NewSheet();
    // Children of a window that is not shown report isVisible() as false, so without this the
    // hidden checks would prove nothing.
    sheet->show();
    auto* box = sheet->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(box);
    QStringList shown;
    for (QAbstractButton* button : box->buttons())
        if (button->isVisible())
            shown << button->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    EXPECT_EQ(sheet->ActivePageIndex(), 0);

    auto* tabs = sheet->findChild<QTabWidget*>();
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Player Control"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("General Setting"));
    // Initialises the general page and brings it to the front. Controls on a background tab are
    // invisible anyway.
    tabs->setCurrentIndex(1);
    CPropertyPage2& page = sheet->GeneralPage();
    EXPECT_TRUE(page.IsInitialised());
    for (int id : {CPropertyPage2::IDC_CAPTURE_LABEL, CPropertyPage2::IDC_CAPTURE_PATH,
                   CPropertyPage2::IDC_CAPTURE_SELECT, CPropertyPage2::IDC_CAPTURE_STORE}) {
        QWidget* control = FindControl<QWidget>(&page, id);
        ASSERT_TRUE(control) << id;
        EXPECT_FALSE(control->isVisible()) << id;
    }
    EXPECT_FALSE(FindControl<QLineEdit>(&page, CPropertyPage2::IDC_CAPTURE_PATH)->isEnabled());
    // A visible neighbour shows that the capture controls are hidden themselves, not just their
    // page.
    EXPECT_TRUE(FindControl<QCheckBox>(&page, CPropertyPage2::IDC_SHUFFLE)->isVisible());
    EXPECT_EQ(FindControl<QCheckBox>(&page, CPropertyPage2::IDC_LOOP_PLAY)->text(),
              QStringLiteral("play list loop "));
}

TEST_F(SettingsSheetTest, SelectFolderFillsTheEditAndOnlyOkChangesTheSetting)
{
    ScriptedShell shell;
    // Answers are used in order; the null string stands for a cancelled chooser.
    shell.folderAnswers = {QStringLiteral("/picked/one"), QString()};
    auto sheet = NewSheet();
    sheet->SetActivePage(1);
    CPropertyPage2& page = sheet->GeneralPage();
    auto* edit = FindControl<QLineEdit>(&page, CPropertyPage2::IDC_CAPTURE_PATH);
    auto* select = FindControl<QPushButton>(&page, CPropertyPage2::IDC_CAPTURE_SELECT);

    // click() works on a hidden button as long as it is enabled.
    select->click();
    ASSERT_EQ(shell.choosers.size(), 1u);
    EXPECT_EQ(shell.choosers[0].folder, QStringLiteral("/captures/here"));
    EXPECT_EQ(edit->text(), QStringLiteral("/picked/one"));
    select->click();  // cancelled: the edit keeps its text
    EXPECT_EQ(edit->text(), QStringLiteral("/picked/one"));
    EXPECT_EQ(App().settings.captureImagePath, QStringLiteral("/captures/here"));

    // No modal loop is running; the click alone is enough to save.
    FindControl<QPushButton>(sheet.get(), CPropertySheetSettings::IDOK)->click();
    EXPECT_EQ(App().settings.captureImagePath, QStringLiteral("/picked/one"));
    EXPECT_EQ(StoredText(QStringLiteral("captureIamgePath")), QStringLiteral("/picked/one"));
}

// The function builds its own sheet, so only its return value and the store can be checked.
TEST_F(SettingsSheetTest, ShowSettingsDialogReportsOkAndCancel)
{
    ScriptedShell shell;
    shell.dialogScripts.push_back([](QDialog& dialog) {
        Press(dialog, CPropertySheetSettings::IDOK);
        return dialog.result();
    });
    shell.dialogScripts.push_back([](QDialog& dialog) {
        dialog.reject();  // Escape or the close box
        return dialog.result();
    });
    EXPECT_TRUE(ShowSettingsDialog(nullptr));
    EXPECT_EQ(StoredDword(QStringLiteral("Balance_pos")), 10u);
    EXPECT_FALSE(ShowSettingsDialog(nullptr));
}

}  // namespace
