/*
 * Checks the main window's menu bar, the tray menu and the stay-on-top switch. Menus are built
 * over a CommandRecorder, which stands in for the window that receives their commands; the tests
 * compare the items with a written-out table, trigger them and compare the ids that arrive. The
 * stay-on-top tests toggle real widgets and look at the flag, the geometry and the check mark in
 * the menu.
 */
#include "ui/main/MainMenuBar.h"

#include "core/AppMessage.h"
#include "res/PopupMenu181.h"

#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Collects the commands that reach a window.
class CommandRecorder : public QObject {
public:
    // Application messages end here, commands or not; other events get QObject's usual handling.
    bool event(QEvent* event) override
    {
        if (event->type() != AppMessageEvent::eventType())
            return QObject::event(event);
        // The cast relies on the type check above.
        auto* message = static_cast<AppMessageEvent*>(event);
        if (message->message == WM_COMMAND)
            commands.push_back(static_cast<int>(message->wParam));
        return true;
    }
    // Ids in order of arrival, repeats included, so tests can compare the sequence as well as the
    // content.
    std::vector<int> commands;
};

struct Item {
    QString text;  // empty for a separator
    int id;
};

// Id given to separators in the expected tables and by ItemsOf(), so both sides compare equal; no
// real item may use 0.
constexpr int kSeparator = 0;

// Flattens a menu into comparable rows in display order. Separators stay in as rows, so a missing
// or misplaced one fails the comparison.
std::vector<Item> ItemsOf(const QMenu* menu)
{
    std::vector<Item> items;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            items.push_back({QString(), kSeparator});
        else
            items.push_back({action->text(), action->data().toInt()});
    }
    return items;
}

bool operator==(const Item& a, const Item& b)
{
    return a.text == b.text && a.id == b.id;
}

// Lets a failed comparison print the rows as text and id.
std::ostream& operator<<(std::ostream& out, const Item& item)
{
    return out << item.text.toStdString() << " " << item.id;
}

// Triggers the items from top to bottom. The tests read the recorder straight afterwards without
// running an event loop, so each command has to arrive before trigger() returns.
void TriggerAll(const QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            action->trigger();
    }
}

}  // namespace

TEST(MainMenuBar, CarriesEveryMenuItemWithItsTextAndId)
{
    CommandRecorder target;
    MainMenuBar bar(&target);
    const Item sep{QString(), kSeparator};
    const std::vector<std::pair<QString, std::vector<Item>>> expected{
        {"File(&F)",
         {{"Open(&O)", 32812}, {"Play DVD", 1036}, {"Open DVD Folder or Image...", 32951}, sep, {"Exit(&E)", 57665}}},
        {"View(&V)", {{"Show/Hide PlayList", 32777}, sep, {"Top Window", 32783}}},
        {"Play(&P)",
         {{"Play/Pause", 1005}, {"Stop", 1011}, sep, {"Prev One", 1006}, {"Next One", 1023}, sep,
          {"Rewind", 1010}, {"Fast fward", 1008}, sep, {"Mute/Unmute", 1053}, sep,
          {"Full/Resore Screen", 32800}, sep, {"Settings", 1038}}},
        {"Help(&H)", {{"About", 57664}, sep, {"Upgrade...", 32810}}},
    };
    const QList<QAction*> menus = bar.actions();
    // Must stop the test on a mismatch, because the loop below indexes `menus` by the size of
    // `expected`.
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(menus[i]->text(), expected[i].first);
        ASSERT_NE(menus[i]->menu(), nullptr);
        EXPECT_EQ(ItemsOf(menus[i]->menu()), expected[i].second) << expected[i].first.toStdString();
    }
    EXPECT_EQ(bar.Command(32810)->text(), QStringLiteral("Upgrade..."));
    // 32904 is the tray menu's Show; an id the bar lacks gives null.
    EXPECT_EQ(bar.Command(32904), nullptr);
}

TEST(MainMenuBar, EachItemSendsItsCommandToTheTarget)
{
    CommandRecorder target;
    MainMenuBar bar(&target);
    std::vector<int> expected;
    for (QAction* menuAction : bar.actions()) {
        TriggerAll(menuAction->menu());
        for (const Item& item : ItemsOf(menuAction->menu())) {
            if (item.id != kSeparator)
                expected.push_back(item.id);
        }
    }
    EXPECT_EQ(target.commands, expected);
    // 4 in File, 2 in View, 9 in Play and 2 in Help; the fixed count also keeps two empty lists
    // from passing as equal.
    EXPECT_EQ(expected.size(), 17u);
}

TEST(MainMenuBar, ATargetThatIsGoneReceivesNothing)
{
    // Held by pointer so that it can be destroyed while the bar lives on.
    auto target = std::make_unique<CommandRecorder>();
    MainMenuBar bar(target.get());
    target.reset();
    bar.Command(32812)->trigger();  // must not reach a destroyed object
    SUCCEED();
}

TEST(TrayMenu, CarriesTheTrayItemsAndSendsTheirCommands)
{
    CommandRecorder target;
    // The caller owns the returned menu, so the test holds it in a unique_ptr.
    std::unique_ptr<QMenu> menu(CreateTrayMenu(&target));
    EXPECT_EQ(menu->title(), QStringLiteral("Tray Menu"));
    const Item sep{QString(), kSeparator};
    const std::vector<Item> expected{{"Play/Pause", 1005}, {"Stop", 1011}, sep,
                                     {"Volume +", 32911},  {"Volume -", 32912},
                                     {"Mute/Unmute", 1053}, sep,
                                     {"Show", 32904},       {"Close", 32905}};
    EXPECT_EQ(ItemsOf(menu.get()), expected);
    TriggerAll(menu.get());
    EXPECT_EQ(target.commands,
              (std::vector<int>{1005, 1011, 32911, 32912, 1053, 32904, 32905}));
}

TEST(TopWindow, TogglingTwiceReturnsToNormalAndKeepsTheGeometry)
{
    QWidget window;
    window.setGeometry(120, 90, 400, 300);
    window.show();
    // Read back after show(), so later comparisons use what the window really got rather than what
    // was asked for.
    const QRect geometry = window.geometry();

    ToggleTopWindow(&window);
    EXPECT_TRUE(IsTopWindow(&window));
    // The flag is checked on the native window's handle too, not just through IsTopWindow().
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), geometry);

    ToggleTopWindow(&window);
    EXPECT_FALSE(IsTopWindow(&window));
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), geometry);
}

TEST(TopWindow, TogglingDoesNotEndTheMainWindowsModalRun)
{
    QDialog dialog;
    bool toggled = false;
    // A zero timer fires once exec() is running its event loop, so both toggles happen inside the
    // modal run. done(7) then ends it with a code that is neither Accepted nor Rejected.
    QTimer::singleShot(0, &dialog, [&] {
        ToggleTopWindow(&dialog);
        toggled = IsTopWindow(&dialog);
        ToggleTopWindow(&dialog);
        dialog.done(7);
    });
    EXPECT_EQ(dialog.exec(), 7);
    EXPECT_TRUE(toggled);
}

TEST(TopWindow, TheViewMenuShowsACheckMarkWhileTheWindowStaysOnTop)
{
    QWidget window;
    CommandRecorder target;
    auto* bar = new MainMenuBar(&target, &window);
    window.show();
    QAction* item = bar->Command(32783);
    ASSERT_NE(item, nullptr);
    QMenu* view = nullptr;
    // Looks for the menu that holds the item, since the signal emitted below must come from that
    // one.
    for (QAction* menu : bar->actions()) {
        if (menu->menu() && menu->menu()->actions().contains(item))
            view = menu->menu();
    }
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(item->isCheckable());

    // Switched by the menu item or from elsewhere (the picture's menu): the mark
    // follows the window each time the menu opens.
    for (bool onTop : {true, false, true}) {
        // The window starts out normal, so successive toggles give on, off, on.
        ToggleTopWindow(&window);
        // Stands in for opening the menu, without putting a popup on the screen.
        emit view->aboutToShow();
        EXPECT_EQ(item->isChecked(), onTop);
    }
}
