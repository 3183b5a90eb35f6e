/*
 * Checks CListViewEx and the text shortening it is tested alongside: sorting, selection, row
 * deletion, the marked current text, drawing and double clicks. Rows go in through a small derived
 * list, header clicks are sent as real mouse events, and the outcome is read back as the texts of
 * a column from top to bottom. The drawing tests show the list, let Qt process its events and then
 * look at pixels of the grabbed viewport, so the order of show, processEvents and grab matters in
 * them.
 */
#include "PlaylistTestSupport.h"

#include "ui/widgets/CArrowHeaderCtrl.h"
#include "ui/widgets/CListViewEx.h"
#include "ui/widgets/TextFitting.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A two-column list the way a derived view sets one up.
class TestList : public CListViewEx {
public:
    explicit TestList(Qt::Alignment secondFormat = Qt::AlignLeft) : CListViewEx(2)
    {
        // Titles, formats and widths each need one entry per column, two here to match the count
        // given to the base class, and are filled in before InsertColumns is called.
        m_columnTitles = {QStringLiteral("Name"), QStringLiteral("Group")};
        m_columnFormats = {Qt::AlignLeft, secondFormat};
        m_columnWidths = {120, 80};
        InsertColumns();
    }

    void AddRow(const QString& name, const QString& group = {})
    {
        // Row -1 appends. The returned index is where the row really went, and the second column's
        // text is set through it.
        const int row = InsertRow(-1, name, 0);
        SetItemText(row, 1, group);
    }

    using CListViewEx::SetColumnWidth;

    // Starts at a value that is neither a row nor -1, so a handler that was never called differs
    // from one called with "no row".
    int doubleClickedRow = -2;

protected:
    void OnRowDoubleClicked(int row) override { doubleClickedRow = row; }
};

// Reads the rows in their present order, so comparing the result with a list of texts checks the
// sorting itself.
QStringList Column(const CListViewEx& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.RowCount(); ++row)
        texts.append(list.ItemText(row, column));
    return texts;
}

void ClickHeader(CListViewEx& list, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton)
{
    // The section positions used below come from the header's layout, which is settled once the
    // list has been shown and its events processed.
    if (!list.isVisible()) {
        list.show();
        QApplication::processEvents();
    }
    QHeaderView* header = list.header();
    // Aims at the middle of the section, for example x = 60 for one that starts at 0 and is 120
    // wide. Near a section's border a press could start a resize instead of a click.
    const QPointF point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2.0,
                        header->height() / 2.0);
    const QPointF global = header->viewport()->mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, button, button, modifiers);
    QApplication::sendEvent(header->viewport(), &press);
    // A click needs the release as well as the press. The released button is named as the cause,
    // but the set of buttons still held is empty.
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, button, Qt::NoButton, modifiers);
    QApplication::sendEvent(header->viewport(), &release);
}

}  // namespace

TEST(ListViewExSort, HeaderClicksStartDescendingAndAlternatePerColumn)
{
    TestList list;
    list.resize(300, 200);
    for (const char* name : {"b", "d", "a", "c"})
        list.AddRow(QString::fromLatin1(name), QString::fromLatin1(name));

    ClickHeader(list, 0);
    EXPECT_EQ(Column(list, 0), QStringList({"d", "c", "b", "a"}));
    EXPECT_TRUE(list.ArrowHeader()->HasSortArrow(0));
    EXPECT_FALSE(list.ArrowHeader()->IsArrowAscending(0));

    ClickHeader(list, 0);
    EXPECT_EQ(Column(list, 0), QStringList({"a", "b", "c", "d"}));
    EXPECT_TRUE(list.ArrowHeader()->IsArrowAscending(0));

    // Column 1 has its own flag: its first click is descending too, and the
    // single sort takes the arrow away from column 0.
    ClickHeader(list, 1);
    EXPECT_EQ(Column(list, 1), QStringList({"d", "c", "b", "a"}));
    EXPECT_FALSE(list.ArrowHeader()->HasSortArrow(0));
    EXPECT_FALSE(list.ArrowHeader()->IsArrowAscending(1));

    // Column 0 was last sorted ascending, so this click sorts descending. Had the columns shared
    // one flag, the descending sort of column 1 would have made it ascending.
    ClickHeader(list, 0);
    EXPECT_EQ(Column(list, 0), QStringList({"d", "c", "b", "a"}));
}

TEST(ListViewExSort, RightClickOnTheHeaderDoesNotSort)
{
    TestList list;
    list.resize(300, 200);
    for (const char* name : {"b", "a", "c"})
        list.AddRow(QString::fromLatin1(name));
    ClickHeader(list, 0, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(Column(list, 0), QStringList({"b", "a", "c"}));
    EXPECT_FALSE(list.ArrowHeader()->HasSortArrow(0));
}

TEST(ListViewExSort, SetSortOrderSkipsTheDirectionTheFlagAlreadyRecords)
{
    TestList list;
    for (const char* name : {"b", "c", "a"})
        list.AddRow(QString::fromLatin1(name));

    // Never sorted counts as sorted ascending.
    list.SetSortOrder(0, false);
    EXPECT_EQ(Column(list, 0), QStringList({"b", "c", "a"}));
    EXPECT_FALSE(list.ArrowHeader()->HasSortArrow(0));

    // True asks for descending. It differs from the ascending order an unsorted column is taken to
    // have, so this call does sort.
    list.SetSortOrder(0, true);
    EXPECT_EQ(Column(list, 0), QStringList({"c", "b", "a"}));
    EXPECT_FALSE(list.ArrowHeader()->IsArrowAscending(0));

    // Asked again for the same direction: not sorted again.
    list.InsertRow(0, QStringLiteral("a0"), 0);
    list.SetSortOrder(0, true);
    // The new row stays in front although it is out of order: the recorded direction is compared,
    // not the actual order of the rows.
    EXPECT_EQ(Column(list, 0), QStringList({"a0", "c", "b", "a"}));

    list.SetSortOrder(0, false);
    EXPECT_EQ(Column(list, 0), QStringList({"a", "a0", "b", "c"}));
    EXPECT_TRUE(list.ArrowHeader()->IsArrowAscending(0));
    // Header clicks enter their column in this list, as the multi-column test shows; SetSortOrder
    // leaves it empty.
    EXPECT_TRUE(list.SortColumns().isEmpty());
}

TEST(ListViewExSort, CtrlClickBuildsAMultiColumnSortWithTheFirstColumnAsPrimaryKey)
{
    TestList list;
    list.resize(300, 200);
    list.AddRow("b", "x");
    list.AddRow("a", "y");
    list.AddRow("c", "x");
    list.AddRow("d", "y");

    ClickHeader(list, 1);                         // group descending
    // The first click gives y, y, x, x. Adding the names as second key orders d before a within y,
    // and c before b within x.
    ClickHeader(list, 0, Qt::ControlModifier);    // then names, descending within a group
    EXPECT_EQ(list.SortColumns(), QList<int>({1, 0}));
    EXPECT_EQ(Column(list, 1), QStringList({"y", "y", "x", "x"}));
    EXPECT_EQ(Column(list, 0), QStringList({"d", "a", "c", "b"}));
    EXPECT_TRUE(list.ArrowHeader()->HasSortArrow(0));
    EXPECT_TRUE(list.ArrowHeader()->HasSortArrow(1));

    // Ctrl+click on a listed column moves it to the end and flips only it; the
    // others are sorted again the way they were last sorted.
    ClickHeader(list, 1, Qt::ControlModifier);  // groups ascending, names descending
    EXPECT_EQ(list.SortColumns(), QList<int>({0, 1}));
    // Names are now the primary key and no two are equal, so the flipped group order has nothing
    // left to decide.
    EXPECT_EQ(Column(list, 0), QStringList({"d", "c", "b", "a"}));
    ClickHeader(list, 0, Qt::ControlModifier);  // names ascending, groups ascending
    EXPECT_EQ(list.SortColumns(), QList<int>({1, 0}));
    // Groups keep their ascending order from the click before and names flip to ascending: b, c in
    // group x, then a, d in group y.
    EXPECT_EQ(Column(list, 0), QStringList({"b", "c", "a", "d"}));
    EXPECT_TRUE(list.ArrowHeader()->IsArrowAscending(0));
}

TEST(ListViewExSort, TextComparesUpperCasedAndEqualRowsKeepTheirOrder)
{
    TestList list;
    list.AddRow("abc", "1");
    list.AddRow("a_", "2");
    list.AddRow("ABC", "3");
    list.AddRow("aB", "4");
    list.SetSortOrder(0, true);
    // Upper-cased, "AB" < "ABC" < "A_" (0x42 < 0x5F); "abc" and "ABC" tie.
    EXPECT_EQ(Column(list, 1), QStringList({"2", "1", "3", "4"}));
    list.SetSortOrder(0, false);
    // The tied rows 1 and 3 keep their order in this direction too, so an ascending sort is not
    // simply the descending result reversed.
    EXPECT_EQ(Column(list, 1), QStringList({"4", "1", "3", "2"}));
}

TEST(ListViewExSort, NumericColumnsCompareLeadingIntegers)
{
    TestList list;
    for (const char* value : {"10", "9", "x", "100", "-3"})
        list.AddRow(QStringLiteral("r") + QString::fromLatin1(value), QString::fromLatin1(value));
    list.SetNumericColumn(1);
    list.SortByColumn(1, false);  // descending
    // "x" has no leading integer and ranks as 0, between 9 and -3. Compared as text it would have
    // come first, and 9 would have stood before 100.
    EXPECT_EQ(Column(list, 1), QStringList({"100", "10", "9", "x", "-3"}));
}

TEST(ListViewExSort, SelectionFollowsTheRowsItWasOn)
{
    TestList list;
    for (const char* name : {"c", "a", "b"})
        list.AddRow(QString::fromLatin1(name));
    list.SelectItem(0);  // "c"
    list.SortByColumn(0, false);
    // The second argument is not a direction: the first call sorts descending and this identical
    // one flips the column to ascending. "c" goes from row 0 to row 2 and takes the selection
    // along.
    list.SortByColumn(0, false);  // ascending
    EXPECT_EQ(Column(list, 0), QStringList({"a", "b", "c"}));
    EXPECT_EQ(list.SelectedRows(), QList<int>({2}));
}

TEST(ListViewExSelection, OperationsOnRowsAndOutOfRangeRequests)
{
    TestList list;
    for (const char* name : {"a", "b", "c", "d"})
        list.AddRow(QString::fromLatin1(name));

    // Single selection: selecting a row deselects the other.
    list.SelectItem(1);
    list.SelectItem(2);
    EXPECT_EQ(list.SelectedRows(), QList<int>({2}));
    EXPECT_EQ(list.FocusedRow(), 2);
    // Rows 7 and -1 do not exist. Such requests are ignored and must not clear the selection
    // already there.
    list.SelectItem(7);
    list.SelectItem(-1);
    EXPECT_EQ(list.SelectedRows(), QList<int>({2}));
    EXPECT_FALSE(list.IsItemSelected(9));

    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // In extended mode selecting a row adds to the selection, so row 2 stays selected beside row
    // 0.
    list.SelectItem(0);
    EXPECT_EQ(list.SelectedRows(), QList<int>({0, 2}));
    list.InvertSelection();
    EXPECT_EQ(list.SelectedRows(), QList<int>({1, 3}));
    // Inverting also moves the focus, to the last of the rows it selected.
    EXPECT_EQ(list.FocusedRow(), 3);
    list.SelectAll();
    EXPECT_EQ(list.SelectedRows(), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(list.FirstSelectedRow(), 0);
}

TEST(ListViewExRows, DeletingScatteredRowsKeepsTheSelectionOfTheRest)
{
    TestList list;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int i = 0; i < 300; ++i)
        list.AddRow(QString::number(i));
    // Selects the multiples of 3. The odd ones among them are deleted below together with their
    // selection, while row 6, for one, must arrive at row 3 still selected.
    for (int i = 0; i < 300; i += 3)
        list.SelectItem(i);
    QList<int> everyOther;
    for (int i = 1; i < 300; i += 2)
        everyOther.append(i);
    list.DeleteRows(everyOther);  // many separate runs
    // The even numbers remain, so row r now holds the text 2r. The loop below reads the number
    // back from the text and expects a selection exactly on multiples of 3.
    ASSERT_EQ(list.RowCount(), 150);
    EXPECT_EQ(list.ItemText(1, 0), QStringLiteral("2"));
    for (int row = 0; row < list.RowCount(); ++row)
        EXPECT_EQ(list.IsItemSelected(row), list.ItemText(row, 0).toInt() % 3 == 0) << row;
    EXPECT_TRUE(list.HasFirstColumnText(QStringLiteral("298")));
    EXPECT_FALSE(list.HasFirstColumnText(QStringLiteral("299")));
}

TEST(ListViewExCurrent, CurrentTextMarksRowsAndIsForgottenWhenAllRowsGo)
{
    TestList list;
    list.AddRow("a");
    list.AddRow("b");
    list.AddRow("b");
    EXPECT_EQ(list.FindCurrentItem(), -1);
    list.SetCurrentItem(QStringLiteral("b"));
    // Two rows carry the text; the first of them is reported. The match is case-sensitive, as the
    // "B" below shows.
    EXPECT_EQ(list.FindCurrentItem(), 1);
    list.SetCurrentItem(QStringLiteral("B"));
    EXPECT_EQ(list.FindCurrentItem(), -1);
    list.SetCurrentItem(QStringLiteral("b"));
    list.DeleteAllRows();
    EXPECT_TRUE(list.CurrentText().isEmpty());
    list.AddRow("b");
    // Deleting all rows also forgot the current text, so a new row with the same text is not taken
    // for the current one.
    EXPECT_EQ(list.FindCurrentItem(), -1);
}

namespace {

bool RowHasRedText(const QImage& image, const QRect& band)
{
    // QRect's bottom and right are the last row and column inside it, hence the inclusive loops.
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // High red alone is not enough, since white and the selection colour (194, 200, 218)
            // have that too; their green and blue keep them from counting as red text.
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                return true;
        }
    }
    return false;
}

}  // namespace

TEST(ListViewExDrawing, SelectionBandReachesTheRightEdgeAndCurrentRowsAreRed)
{
    TestList list;
    // Without this the band would depend on the list having the keyboard focus.
    list.SetShowSelectionAlways(true);
    list.resize(400, 200);
    list.SetColumnWidth(0, 100);
    list.SetColumnWidth(1, 50);
    list.AddRow("same");
    list.AddRow("other");
    list.AddRow("same");
    list.SelectItem(1);
    list.SetCurrentItem(QStringLiteral("same"));
    list.show();
    QApplication::processEvents();

    const QImage image = list.viewport()->grab().toImage();
    const QRect band1 = list.RowBand(1);
    ASSERT_GT(band1.right(), 300);  // beyond the 150 pixels of columns
    EXPECT_EQ(image.pixelColor(band1.right() - 1, band1.center().y()), QColor(194, 200, 218));
    // The columns end at x = 150, so this pixel shows that the band is also painted where there is
    // no cell. The same x in unselected row 0 must look different.
    EXPECT_EQ(image.pixelColor(200, band1.center().y()), QColor(194, 200, 218));
    EXPECT_NE(image.pixelColor(200, list.RowBand(0).center().y()), QColor(194, 200, 218));

    EXPECT_TRUE(RowHasRedText(image, list.RowBand(0)));
    EXPECT_FALSE(RowHasRedText(image, list.RowBand(1)));
    EXPECT_TRUE(RowHasRedText(image, list.RowBand(2)));

    list.DeleteAllRows();
    list.AddRow("same");
    QApplication::processEvents();
    // "same" was the current text before the rows were deleted; the new row must be drawn as an
    // ordinary one.
    EXPECT_FALSE(RowHasRedText(list.viewport()->grab().toImage(), list.RowBand(0)));
}

TEST(ListViewExDrawing, SelectionShowsOnlyWithFocusUnlessAlwaysShown)
{
    TestList list;
    list.AddRow("a");
    list.SelectItem(0);
    // The list is never shown, so it cannot have the focus and the first answer depends on nothing
    // but the flag.
    EXPECT_FALSE(list.hasFocus());
    EXPECT_FALSE(list.IsRowDrawnSelected(0));
    list.SetShowSelectionAlways(true);
    EXPECT_TRUE(list.IsRowDrawnSelected(0));
}

namespace {

// Whether some pixel of the band is close to `color` (anti-aliased text has
// only a few pixels of its full colour).
bool BandHasColor(const QImage& image, const QRect& band, const QColor& color)
{
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel may be off by up to 23: for a text colour with red 0xd8 (216), values
            // from 193 to 239 pass, while the dark base at 0x17 (23) is far outside.
            if (std::abs(c.red() - color.red()) < 24 && std::abs(c.green() - color.green()) < 24
                && std::abs(c.blue() - color.blue()) < 24)
                return true;
        }
    }
    return false;
}

}  // namespace

TEST(ListViewExDrawing, RowsUseTheListsOwnColoursUnderASkin)
{
    // A dark skin makes the list's text light and its base dark after the list
    // was constructed; unselected rows must follow both, not only the text.
    TestList list;
    list.setStyleSheet(QStringLiteral("QTreeView { background-color: #17191b; color: #d8dadc; }"));
    list.resize(300, 120);
    list.AddRow("plain text row", "x");
    list.AddRow("selected");
    list.SetShowSelectionAlways(true);
    list.SelectItem(1);
    // Qt applies a style sheet to a new widget at the latest when it is shown, so the colours are
    // read after this.
    list.show();
    QApplication::processEvents();

    EXPECT_EQ(list.TextBackColor(), QColor(0x17, 0x19, 0x1b));
    EXPECT_EQ(list.TextColor(), QColor(0xd8, 0xda, 0xdc));
    QImage image = list.viewport()->grab().toImage();
    const QRect band0 = list.RowBand(0);
    // One pixel inside the right end of the band there is no text, so this is the plain
    // background.
    EXPECT_EQ(image.pixelColor(band0.right() - 1, band0.center().y()), QColor(0x17, 0x19, 0x1b));
    EXPECT_TRUE(BandHasColor(image, band0, QColor(0xd8, 0xda, 0xdc)));
    // The selected band keeps its own fixed colours: black on light blue-grey.
    const QRect band1 = list.RowBand(1);
    EXPECT_EQ(image.pixelColor(band1.right() - 1, band1.center().y()), QColor(194, 200, 218));
    EXPECT_TRUE(BandHasColor(image, band1, QColor(0, 0, 0)));

    // Colours given explicitly stay, whatever the style does later.
    list.SetTextColor(QColor(0, 0, 128));
    // Both colours are set before the style sheet changes again; the new sheet's black and white
    // would show up below if it could override them.
    list.SetTextBackColor(QColor(255, 255, 224));
    list.setStyleSheet(QStringLiteral("QTreeView { background-color: #000000; color: #ffffff; }"));
    QApplication::processEvents();
    EXPECT_EQ(list.TextColor(), QColor(0, 0, 128));
    EXPECT_EQ(list.TextBackColor(), QColor(255, 255, 224));
    image = list.viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(band0.right() - 1, band0.center().y()), QColor(255, 255, 224));
    EXPECT_TRUE(BandHasColor(image, band0, QColor(0, 0, 128)));
}

TEST(ListViewExDrawing, ShortenedTextsEndInDotsAndLoseTheirAlignment)
{
    TestList list(Qt::AlignRight);
    list.resize(400, 200);
    list.AddRow("x", "12");
    list.AddRow("y", "a rather long group name that cannot fit");
    list.SetColumnWidth(1, 80);

    Qt::Alignment alignment;
    EXPECT_EQ(list.DisplayedText(0, 1, &alignment), QStringLiteral("12"));
    // "12" fits into the column, so the right alignment given to the constructor is kept. The
    // shortened text below is reported as left-aligned instead.
    EXPECT_EQ(alignment, Qt::AlignRight);
    const QString shortened = list.DisplayedText(1, 1, &alignment);
    EXPECT_TRUE(shortened.endsWith(QLatin1String("...")));
    // Without its three dots the shortened text must be an unchanged beginning of the full one.
    EXPECT_TRUE(QStringLiteral("a rather long group name that cannot fit").startsWith(shortened.chopped(3)));
    EXPECT_EQ(alignment, Qt::AlignLeft);
}

TEST(TextFitting, FitsOrShortensToAtLeastOneCharacter)
{
    const QFontMetrics metrics(QApplication::font());
    const QString text = QStringLiteral("Korvane playlist entry");
    const int full = metrics.horizontalAdvance(text);
    // The last argument is padding that counts towards the width: text plus 4 fills the space
    // exactly and still fits. An empty text comes back empty even at width 0.
    EXPECT_EQ(FitTextToWidth(metrics, text, full + 4, 4), text);
    EXPECT_EQ(FitTextToWidth(metrics, QString(), 0, 4), QString());

    const QString fitted = FitTextToWidth(metrics, text, full / 2, 4);
    ASSERT_TRUE(fitted.endsWith(QLatin1String("...")));
    EXPECT_LE(metrics.horizontalAdvance(fitted) + 4, full / 2 + 1);
    // One more character would not have fitted.
    const QString longer = text.left(fitted.size() - 2) + QStringLiteral("...");
    // Taking size - 2 characters keeps one more than the fitted text did: "Korv..." has 7, so 5
    // are taken, "Korva". Together with the check above this pins the result to the longest one
    // that fits.
    EXPECT_GT(metrics.horizontalAdvance(longer) + 4, full / 2);

    // A width smaller than the padding leaves no room at all, yet the first character and the dots
    // are still returned.
    EXPECT_EQ(FitTextToWidth(metrics, text, 1, 4), QStringLiteral("K..."));
}

TEST(ListViewExEvents, DoubleClickReportsTheRowUnderThePointer)
{
    TestList list;
    list.resize(300, 200);
    list.AddRow("a");
    list.AddRow("b");
    list.show();
    QApplication::processEvents();
    // Row bands are in viewport coordinates, which is why the event below goes to the viewport and
    // not to the list.
    const QPoint point = list.RowBand(1).center();
    QMouseEvent click(QEvent::MouseButtonDblClick, point, list.viewport()->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &click);
    EXPECT_EQ(list.doubleClickedRow, 1);
}
