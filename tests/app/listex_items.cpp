// Row storage of the extended list: the caller's item data, hidden texts, searching, deleting,
// check marks, the extended style and rows whose column-0 slot was never filled.
#include <QSignalSpy>
#include <QtTest>

#include "tests/app/ListExFixture.h"

using namespace listex_test;

class ListExItemsTest : public QObject {
  Q_OBJECT
 private slots:
  // Fill gives row 1 the item data 101. A row added by InsertItem without data reads back 0.
  // Asking with subItem 1 still returns the row's data, so lParam belongs to the row and not to
  // the cell.
  void itemDataIsTheCallers() {
    CListViewEx list;
    Fill(list, {"A", "B"}, 2);
    list.InsertItem(2, "no data");
    ListItem item;
    item.mask = LVIF_PARAM;
    item.item = 1;
    item.subItem = 1;
    QVERIFY(list.GetItem(item));
    QCOMPARE(item.lParam, std::intptr_t(101));
    item.item = 2;
    QVERIFY(list.GetItem(item));
    QCOMPARE(item.lParam, std::intptr_t(0));
    item.lParam = 555;
    // The mask holds only LVIF_PARAM, so SetItem must change the data and leave the column-0 text
    // "no data" as it was.
    QVERIFY(list.SetItem(item));
    QCOMPARE(list.GetItemData(2), std::intptr_t(555));
    QCOMPARE(list.GetItemText(2, 0), std::string("no data"));
  }

  // A hidden column still counts as a column for row queries, and text written into it while
  // hidden must show up after it is shown again.
  void hiddenColumnStateAndTexts() {
    CListViewEx list;
    Fill(list, {"A", "B", "C", "D"}, 2);
    list.SetColumnHideable(3, true);
    list.ShowColumn(3, false);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ListItem item;
    item.mask = LVIF_STATE;
    item.stateMask = LVIS_SELECTED;
    item.item = 0;
    item.subItem = 3;
    // Reaching the row's state through subItem 3 works even while column 3 is hidden.
    QVERIFY(list.GetItem(item));
    QCOMPARE(item.state, LVIS_SELECTED);
    item.subItem = 4;
    // There are four columns, 0 to 3, so subItem 4 is out of range and GetItem fails.
    QVERIFY(!list.GetItem(item));
    QVERIFY(list.SetItemText(1, 3, "later"));
    list.ShowColumn(3, true);
    QCOMPARE(list.GetItemText(1, 3), std::string("later"));
    // Once shown, the model's column 3 holds the same text, so nothing was lost while the column
    // was out of the view.
    QCOMPARE(list.Model()->index(1, 3).data().toString(), QString("later"));
  }

  // Ten rows carry data 100 to 109. The search begins after the start row, so with start 5 the row
  // 102 is reached only by wrapping. Row 5 is reached last, after the wrap. Start -1 searches from
  // row 0, and an absent value gives -1 even with wrap.
  void findByItemDataWraps_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("data");
    QTest::addColumn<int>("found");
    QTest::newRow("after start") << 5 << int(LVFI_PARAM) << 108 << 8;
    QTest::newRow("before start, no wrap") << 5 << int(LVFI_PARAM) << 102 << -1;
    QTest::newRow("before start, wrap") << 5 << int(LVFI_PARAM | LVFI_WRAP) << 102 << 2;
    QTest::newRow("start itself, wrap") << 5 << int(LVFI_PARAM | LVFI_WRAP) << 105 << 5;
    QTest::newRow("from the beginning") << -1 << int(LVFI_PARAM) << 100 << 0;
    QTest::newRow("absent") << 5 << int(LVFI_PARAM | LVFI_WRAP) << 42 << -1;
  }
  void findByItemDataWraps() {
    QFETCH(int, start);
    QFETCH(int, flags);
    QFETCH(int, data);
    QFETCH(int, found);
    CListViewEx list;
    Fill(list, {"A"}, 10);
    ListFindInfo find;
    find.flags = static_cast<unsigned>(flags);
    find.lParam = data;
    QCOMPARE(list.FindItem(find, start), found);
  }

  // Row texts are "r<row>c<col>". LVFI_STRING "R1C0" finds row 1 ignoring case. LVFI_PARTIAL "r2"
  // matches the start of "r2c0". An exact "r2" matches nothing.
  void findByText() {
    CListViewEx list;
    Fill(list, {"A"}, 3);
    QCOMPARE(list.FindItem(ListFindInfo{LVFI_STRING, "R1C0", 0}), 1);
    QCOMPARE(list.FindItem(ListFindInfo{LVFI_PARTIAL, "r2", 0}), 2);
    QCOMPARE(list.FindItem(ListFindInfo{LVFI_STRING, "r2", 0}), -1);
  }

  // The rows leave the view while their records are still whole.
  void deleteAllFreesRecordsAfterRows() {
    CListViewEx list;
    Fill(list, {"A", "B"}, 4);
    std::vector<std::intptr_t> seen;
    // Reading GetItemData inside rowsAboutToBeRemoved proves each record is still readable when
    // the view learns of the removal. The list is the context object, so the connection ends with
    // it.
    connect(list.Model(), &QAbstractItemModel::rowsAboutToBeRemoved, &list,
            [&](const QModelIndex&, int first, int last) {
              for (int r = first; r <= last; ++r)
                seen.push_back(list.GetItemData(r));
            });
    QVERIFY(list.DeleteAllItems());
    QCOMPARE(list.GetItemCount(), 0);
    QCOMPARE(list.Model()->rowCount(), 0);
    QCOMPARE(seen, (std::vector<std::intptr_t>{100, 101, 102, 103}));
    // The list is now empty, so deleting row 0 fails.
    QVERIFY(list.DeleteItem(0) == false);
  }

  void checkedWalkSkipsRowsWithoutBox() {
    CListViewEx list;
    Fill(list, {"A"}, 5);  // inserted without check boxes: state image 0
    // Before the check-box style is set no row counts as checked, and position 0 means none.
    QCOMPARE(list.GetFirstCheckedItemPosition(), 0);
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    // Clearing the state image leaves row 4 with no box, and the walk below must pass over it.
    list.SetItemState(4, 0, LVIS_STATEIMAGEMASK);  // a row without a box
    list.SetCheck(1, true);
    list.SetCheck(3, true);
    std::vector<int> rows;
    // The position acts as a cursor: GetNextCheckedItem returns a row and moves pos on, and pos 0
    // ends the walk.
    for (int pos = list.GetFirstCheckedItemPosition(); pos != 0;)
      rows.push_back(list.GetNextCheckedItem(pos));
    QCOMPARE(rows, (std::vector<int>{1, 3}));
    QVERIFY(!list.GetCheck(4));
    // Row 0 was never checked, and the test expects its check value to be 0.
    QCOMPARE(list.GetCheckValue(0), 0);
  }

  void extendedStyleMaskKeepsOtherBits() {
    CListViewEx list;
    // SetExtendedStyle returns the style it replaced, and a new list starts at 0.
    QCOMPARE(list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES), DWORD(0));
    // Only bits in the mask change: HEADERDRAGDROP is set and CHECKBOXES is cleared. FULLROWSELECT
    // is outside the mask and stays, giving FULLROWSELECT | HEADERDRAGDROP.
    const DWORD previous =
        list.SetExtendedStyle(LVS_EX_HEADERDRAGDROP, LVS_EX_HEADERDRAGDROP | LVS_EX_CHECKBOXES);
    QCOMPARE(previous, DWORD(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES));
    QCOMPARE(list.GetExtendedStyle(), DWORD(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP));
    list.SetExtendedStyle(LVS_EX_ONECLICKACTIVATE);  // mask 0: every bit
    QCOMPARE(list.GetExtendedStyle(), DWORD(LVS_EX_ONECLICKACTIVATE));
  }

  // Inserting column 0 leaves every row's column-0 slot empty; the row is drawn without an icon.
  void emptySlotDrawsNoImage() {
    CListViewEx list;
    MakeCartLike(list, 3, 2);
    // The new column takes index 0, and the previous columns move one to the right.
    QVERIFY(list.InsertColumn(0, "new", LVCFMT_LEFT, 80) == 0);
    ListItem item;
    item.mask = LVIF_IMAGE | LVIF_TEXT;
    item.item = 1;
    item.subItem = 0;
    QVERIFY(list.GetItem(item));
    QCOMPARE(item.image, 0);
    QCOMPARE(item.text, std::string());
    // On a white background a cell with nothing drawn reads white at its icon centre.
    list.SetBkColor(Qt::white);
    list.resize(400, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QImage image = list.viewport()->grab().toImage();
    ListRect icon;
    QVERIFY(list.GetCellRect(0, 0, LVIR_ICON, icon));
    QCOMPARE(image.pixelColor(Centre(icon)), QColor(Qt::white));
    QVERIFY(list.DeleteColumn(0));
    // Deleting column 0 moves the geometry, so the icon rectangle is fetched again before
    // sampling.
    QVERIFY(list.GetCellRect(0, 0, LVIR_ICON, icon));
    const QImage after = list.viewport()->grab().toImage();
    QCOMPARE(after.pixelColor(Centre(icon)), QColor(Qt::red));  // image 1 is back in its slot
  }
};

QTEST_MAIN(ListExItemsTest)
#include "listex_items.moc"
