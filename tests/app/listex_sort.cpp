// Sort column, header marks, the tint and its painting, and sorting with the caller's compare.
#include <QSignalSpy>
#include <QtTest>

#include "app/listex/SortTint.h"
#include "tests/app/ListExFixture.h"

using namespace listex_test;

namespace {

void ClickHeader(CListViewEx& list, int physical) {
  // The click lands 10 px inside the section's left edge and 5 px down, inside the header's
  // viewport.
  const int x = list.header()->sectionViewportPosition(physical) + 10;
  QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
}

// Collects every value that CompareDescending receives. It is cleared before each sort.
std::vector<std::intptr_t> g_seen;

int CompareDescending(std::intptr_t a, std::intptr_t b, std::intptr_t sortParam) {
  g_seen.push_back(a);
  g_seen.push_back(b);
  // With sortParam 7 the result is b - a, so larger data sorts first. For example, a=100 and b=104
  // gives 4, which puts 100 after 104. Any other parameter makes all rows equal.
  return sortParam == 7 ? static_cast<int>(b - a) : 0;
}

}  // namespace

class ListExSortTest : public QObject {
  Q_OBJECT
 private slots:
  void headerClicksMoveSortColumn() {
    CListViewEx list;
    Fill(list, {"A", "B", "C", "D"}, 2);
    list.EnableSortArrows(true);
    list.resize(400, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy clicked(&list, &CListViewEx::columnClicked);
    // The sort column is the 1-based column number with a sign. Clicking column 2 gives 3, a
    // second click flips it to -3, and a third gives 3 again. The header arrow follows the sign.
    const int expected[] = {3, -3, 3};
    for (int sort : expected) {
      ClickHeader(list, 2);
      QCOMPARE(list.GetSortColumn(), sort);
      QVERIFY(list.header()->isSortIndicatorShown());
      QCOMPARE(list.header()->sortIndicatorSection(), 2);
      QCOMPARE(list.header()->sortIndicatorOrder(),
               sort > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    // A different column starts ascending, at 1. Each of the four clicks emits columnClicked with
    // the column index.
    ClickHeader(list, 0);
    QCOMPARE(list.GetSortColumn(), 1);
    QCOMPARE(clicked.count(), 4);
    QCOMPARE(clicked.last().at(0).toInt(), 0);
  }

  void headerClickUnderHiddenColumn() {
    CListViewEx list;
    Fill(list, {"A", "B", "C", "D"}, 1);
    list.SetColumnHideable(1, true);
    list.ShowColumn(1, false);
    list.resize(400, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy clicked(&list, &CListViewEx::columnClicked);
    // With column 1 hidden, 10 px past its position falls inside column 2. The sort becomes 3 and
    // the signal carries 2.
    ClickHeader(list, 1);
    QCOMPARE(list.GetSortColumn(), 3);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toInt(), 2);
  }

  void marksOffShowNoMark() {
    CListViewEx list;
    Fill(list, {"A", "B"}, 0);
    // The second argument sets the sort column while the arrows are turned on.
    list.EnableSortArrows(true, -2);
    QVERIFY(list.header()->isSortIndicatorShown());
    list.EnableSortArrows(false);
    QVERIFY(!list.header()->isSortIndicatorShown());
    // The sort column still changes while the arrows are off, but no indicator appears.
    list.SetSortColumn(1);
    QVERIFY(!list.header()->isSortIndicatorShown());
    list.SetSortColumn(5);  // beyond the columns: refused
    QCOMPARE(list.GetSortColumn(), 1);
  }

  // Each row gives a background and the tint ComputeSortTint must produce. The row names mark the
  // edges being checked: a channel at 240 and a red channel at and below 232.
  void tintRule_data() {
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("tr");
    QTest::addColumn<int>("tg");
    QTest::addColumn<int>("tb");
    QTest::newRow("white") << 255 << 255 << 255 << 245 << 239 << 239;
    QTest::newRow("near white") << 241 << 250 << 245 << 231 << 234 << 229;
    QTest::newRow("silver") << 192 << 192 << 192 << 211 << 211 << 211;
    QTest::newRow("one channel at 240") << 240 << 250 << 250 << 255 << 255 << 255;
    QTest::newRow("below 232") << 231 << 100 << 0 << 254 << 110 << 0;
    QTest::newRow("at 232") << 232 << 9 << 50 << 255 << 9 << 55;
  }
  void tintRule() {
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QFETCH(int, tr);
    QFETCH(int, tg);
    QFETCH(int, tb);
    // The extra parentheses stop the commas in the braced Rgb from splitting QVERIFY's arguments.
    QVERIFY((listex::ComputeSortTint({r, g, b}) == listex::Rgb{tr, tg, tb}));
  }

  void tintFollowsBackground() {
    CListViewEx list;
    Fill(list, {"A", "B"}, 1);
    list.SetBkColor(Qt::white);
    // The tint is taken from the background when it is enabled, and again whenever the background
    // changes.
    list.EnableSortColumnTint(true, 1);
    QVERIFY((list.GetSortTint() == listex::Rgb{245, 239, 239}));
    list.SetBkColor(QColor(192, 192, 192));
    QVERIFY((list.GetSortTint() == listex::Rgb{211, 211, 211}));
    list.EnableSortColumnTint(false);
    list.SetBkColor(Qt::white);
    QVERIFY(!list.IsSortTintEnabled());
    // While disabled, a background change leaves the last tint as it was.
    QVERIFY((list.GetSortTint() == listex::Rgb{211, 211, 211}));
  }

  void grabShowsTint_data() {
    QTest::addColumn<bool>("ownerDraw");
    QTest::newRow("owner-drawn") << true;
    QTest::newRow("delegate-drawn") << false;
  }
  // Both the owner-drawn and the delegate paths must paint the tint. Passing 2 tints column 1,
  // which matches the 1-based sort numbers.
  void grabShowsTint() {
    QFETCH(bool, ownerDraw);
    CListViewEx list;
    if (ownerDraw) list.SetListStyle(LVS_OWNERDRAWFIXED);
    Fill(list, {"A", "B", "C"}, 3);
    list.SetColumnWidth(1, 80);
    list.SetBkColor(Qt::white);
    list.EnableSortColumnTint(true, 2);
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QImage image = list.viewport()->grab().toImage();
    const QColor tint(245, 239, 239);
    const int x1 = list.header()->sectionViewportPosition(1);
    const QRect row1 = list.visualRect(list.Model()->index(1, 1));
    const int below = list.visualRect(list.Model()->index(2, 0)).bottom() + 20;
    // The probe 20 px below the last row must lie inside the grab, or pixelColor would read
    // outside the image.
    QVERIFY(below < image.height());
    // Column 1 is 80 px wide, so x1+76 lies past the short text and still inside the column.
    // x1+100 lies in column 2, and x1-4 in column 0.
    QCOMPARE(image.pixelColor(x1 + 76, row1.center().y()), tint);    // in a row, past the text
    QCOMPARE(image.pixelColor(x1 + 40, below), tint);                // below the last row
    QCOMPARE(image.pixelColor(x1 - 20, below), QColor(Qt::white));   // column 0 below the rows
    QCOMPARE(image.pixelColor(x1 + 100, below), QColor(Qt::white));  // column 2 below the rows
    QCOMPARE(image.pixelColor(x1 - 4, row1.center().y()), QColor(Qt::white));
  }

  void sortItemsGivesCallerData() {
    CListViewEx list;
    Fill(list, {"A", "B"}, 5);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    g_seen.clear();
    // The compare must receive the item data, 100 to 104, and never row numbers. The loop below
    // checks this.
    QVERIFY(list.SortItems(&CompareDescending, 7));
    QVERIFY(!g_seen.empty());
    for (std::intptr_t v : g_seen)
      QVERIFY(v >= 100 && v <= 104);
    for (int r = 0; r < 5; ++r) {
      QCOMPARE(list.GetItemData(r), std::intptr_t(104 - r));
      QCOMPARE(list.GetItemText(r, 1), "r" + std::to_string(4 - r) + "c1");
    }
    // The descending order is 104, 103, 102, 101, 100, so data 101 from row 1 lands on row 3, and
    // its selection moves with it.
    QVERIFY(
        list.GetItemState(3, LVIS_SELECTED));  // the selected row (data 101) went with its record
    QVERIFY(!list.GetItemState(1, LVIS_SELECTED));
  }
};

QTEST_MAIN(ListExSortTest)
#include "listex_sort.moc"
