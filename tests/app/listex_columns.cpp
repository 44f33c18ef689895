// Logical and physical columns of the extended list: mappings, hiding and showing, the sort
// column under insertions and deletions, display orders and header drags.
#include <QtTest>

#include "tests/app/ListExFixture.h"

using namespace listex_test;

// Checks CListViewEx's two column numberings. Logical columns are all stored columns, and physical
// columns are only the sections the header shows, so hiding a column shortens the header while its
// stored width, text, order and cell texts remain. Each test builds a fresh list with the
// fixture's Fill, then compares the list's mapping and order calls, the header's visual order from
// HeaderLogicalOrder, and the order from ModelLogicalOrder. The sort column is a signed number
// that follows column insertions and deletions. Header drags and order arrays must leave stored
// orders and header in agreement.
class ListExColumnsTest : public QObject {
  Q_OBJECT
 private slots:
  // With no hidden column, all four mappings are the identity.
  void mappingsAllVisibleAreIdentity() {
    CListViewEx list;
    Fill(list, {"A", "B", "C", "D", "E", "F"}, 0);
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(list.LogicalToPhysicalColumn(i), i);
      QCOMPARE(list.PhysicalToLogicalColumn(i), i);
      QCOMPARE(list.LogicalToPhysicalOrder(i), i);
      QCOMPARE(list.PhysicalToLogicalOrder(i), i);
    }
  }

  void mappingsWithHiddenColumn() {
    CListViewEx list;
    Fill(list, {"A", "B", "C", "D", "E", "F"}, 0);
    list.SetColumnHideable(1, true);
    list.ShowColumn(1, false);
    QCOMPARE(list.header()->count(), 5);
    // Hidden logical column 1 maps to physical 1, the position the next visible column takes, and
    // logical 2 to 5 each move down by one. Physical 5 is past the five header sections, so it
    // maps to -1.
    const int toPhysical[] = {0, 1, 1, 2, 3, 4};
    const int toLogical[] = {0, 2, 3, 4, 5, -1};
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(list.LogicalToPhysicalColumn(i), toPhysical[i]);
      QCOMPARE(list.PhysicalToLogicalColumn(i), toLogical[i]);
    }
  }

  void orderMappingsWithHiddenColumn() {
    CListViewEx list;
    Fill(list, {"A", "B", "C", "D"}, 0);
    list.SetColumnHideable(1, true);
    list.ShowColumn(1, false);
    // In the order mappings, hidden column 1 drops out: logical order 3 becomes physical order 2,
    // physical order 1 maps back to logical order 2, and physical order 3 lies beyond the three
    // visible positions, giving -1.
    QCOMPARE(list.LogicalToPhysicalOrder(3), 2);
    QCOMPARE(list.PhysicalToLogicalOrder(1), 2);
    QCOMPARE(list.PhysicalToLogicalOrder(3), -1);
  }

  void moveRuleLastToFirst() {
    CListViewEx list;
    Fill(list, {"A", "B", "C", "D"}, 0);
    ListColumn lvc;
    // Setting only LVCF_ORDER moves column 3 to position 0 and shifts the others one step right,
    // so the stored orders become 1, 2, 3, 0 and the header shows D A B C.
    lvc.mask = LVCF_ORDER;
    lvc.order = 0;
    QVERIFY(list.SetColumn(3, lvc));
    for (int c = 0; c < 4; ++c)
      QCOMPARE(list.GetColumnInfo(c)->m_nOrder, (c + 1) % 4);
    QCOMPARE(HeaderLogicalOrder(list), (std::vector<int>{3, 0, 1, 2}));
  }

  void hideThenShowRestoresColumn_data() {
    QTest::addColumn<int>("widthWhileHidden");
    // -1 stands for setting no width while the column is hidden.
    QTest::newRow("kept width") << -1;
    QTest::newRow("width set while hidden") << 90;
  }
  void hideThenShowRestoresColumn() {
    QFETCH(int, widthWhileHidden);
    CListViewEx list;
    Fill(list, {"A", "B", "C", "D"}, 3);
    list.SetColumnHideable(2, true);
    QVERIFY(list.SetColumnWidth(2, 75));
    // C is placed first before hiding, so the test can check that showing it returns it to order
    // 0.
    QVERIFY(list.SetColumnOrderArray({2, 0, 1, 3}));
    list.ShowColumn(2, false);
    QCOMPARE(list.header()->count(), 3);
    // While a column is hidden, GetColumnWidth reports 0, but GetColumn below still gives the
    // stored 75, and its item texts stay readable and writable.
    QCOMPARE(list.GetColumnWidth(2), 0);
    QCOMPARE(list.GetItemText(0, 2), std::string("r0c2"));
    QVERIFY(list.SetItemText(1, 2, "set while hidden"));
    QCOMPARE(list.GetItemText(1, 2), std::string("set while hidden"));
    ListColumn lvc;
    lvc.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_ORDER;
    QVERIFY(list.GetColumn(2, lvc));
    QCOMPARE(lvc.cx, 75);
    QCOMPARE(lvc.text, std::string("C"));
    QCOMPARE(lvc.order, 0);
    // A width set while hidden is stored and applied on show in place of the old 75.
    if (widthWhileHidden >= 0) QVERIFY(list.SetColumnWidth(2, widthWhileHidden));

    list.ShowColumn(2, true);
    QCOMPARE(list.header()->count(), 4);
    QCOMPARE(list.GetColumnWidth(2), widthWhileHidden >= 0 ? widthWhileHidden : 75);
    QCOMPARE(HeaderLogicalOrder(list), (std::vector<int>{2, 0, 1, 3}));
    const QStringList expected = {"r0c2", "set while hidden", "r2c2"};
    for (int r = 0; r < 3; ++r) {
      // Reading the model directly checks that the cell texts, including the one set while hidden,
      // are back in logical column 2.
      QCOMPARE(list.Model()->index(r, 2).data().toString(), expected[r]);
    }
  }

  void sortColumnFollowsInsertAndDelete_data() {
    // The sign gives the direction and the magnitude is the column index plus one, so 3 sorts
    // column 2. Inserting at 0, 1 or 2 shifts it to 4, inserting at 3 leaves 3, deleting column 0
    // or 1 lowers it to 2, and deleting column 2 clears it to 0.
    QTest::addColumn<int>("sort");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expected");
    QTest::newRow("insert before") << 3 << true << 0 << 4;
    QTest::newRow("insert before, descending") << -3 << true << 1 << -4;
    QTest::newRow("insert at sorted") << 3 << true << 2 << 4;
    QTest::newRow("insert after") << 3 << true << 3 << 3;
    QTest::newRow("delete before") << 3 << false << 0 << 2;
    QTest::newRow("delete before, descending") << -3 << false << 1 << -2;
    QTest::newRow("delete sorted") << -3 << false << 2 << 0;
    QTest::newRow("delete after") << 3 << false << 3 << 3;
  }
  void sortColumnFollowsInsertAndDelete() {
    QFETCH(int, sort);
    QFETCH(bool, insert);
    QFETCH(int, column);
    QFETCH(int, expected);
    CListViewEx list;
    Fill(list, {"A", "B", "C", "D"}, 2);
    list.SetSortColumn(sort);
    if (insert) {
      QVERIFY(list.InsertColumn(column, "new") >= 0);
      // A new column starts with empty cell texts in rows that already exist.
      QCOMPARE(list.GetItemText(1, column), std::string());
    } else {
      QVERIFY(list.DeleteColumn(column));
    }
    QCOMPARE(list.GetSortColumn(), expected);
  }

  void orderArrayWithHiddenColumn() {
    CListViewEx list;
    Fill(list, {"A", "B", "C"}, 0);
    list.SetColumnHideable(2, true);
    list.ShowColumn(2, false);
    // An order array covers every logical column, hidden ones included: it gives C order 0, A
    // order 1 and B order 2, while the header shows only A and B.
    QVERIFY(list.SetColumnOrderArray({2, 0, 1}));
    QCOMPARE(list.GetColumnInfo(2)->m_nOrder, 0);
    QCOMPARE(list.GetColumnInfo(0)->m_nOrder, 1);
    QCOMPARE(list.GetColumnInfo(1)->m_nOrder, 2);
    QCOMPARE(HeaderLogicalOrder(list), (std::vector<int>{0, 1}));
    // An array that names column 7, which does not exist, is rejected, and the stored orders stay
    // as they were.
    QVERIFY(!list.SetColumnOrderArray({0, 7, 1}));
    QCOMPARE(list.GetColumnInfo(2)->m_nOrder, 0);
  }

  // Giving a column an order onto a hidden column's position leaves the header showing the
  // visible columns in the order that the stored orders give.
  void orderOntoHiddenPositionAgrees() {
    // Every column, including hidden column 1, is given every order from 0 to 3 on a fresh list,
    // 16 cases in all.
    for (int c = 0; c < 4; ++c) {
      for (int k = 0; k < 4; ++k) {
        CListViewEx list;
        Fill(list, {"A", "B", "C", "D"}, 0);
        list.SetColumnHideable(1, true);
        list.ShowColumn(1, false);
        ListColumn lvc;
        lvc.mask = LVCF_ORDER;
        lvc.order = k;
        QVERIFY(list.SetColumn(c, lvc));
        QCOMPARE(list.GetColumnInfo(c)->m_nOrder, k);
        QCOMPARE(HeaderLogicalOrder(list), ModelLogicalOrder(list));
      }
    }
  }

  void headerDragFollowsMoveRule() {
    CListViewEx list;
    Fill(list, {"A", "B", "C", "D"}, 0);
    list.SetExtendedStyle(LVS_EX_HEADERDRAGDROP);
    QVERIFY(list.header()->sectionsMovable());
    // A header drag follows the same move rule as SetColumn: moving B from 1 to 3 gives the order
    // array 0, 2, 3, 1, and moving it back restores the identity.
    list.header()->moveSection(1, 3);
    QCOMPARE(list.GetColumnOrderArray(), (std::vector<int>{0, 2, 3, 1}));
    list.header()->moveSection(3, 1);
    QCOMPARE(list.GetColumnOrderArray(), (std::vector<int>{0, 1, 2, 3}));
  }

  void headerDragWithHiddenColumn() {
    CListViewEx list;
    Fill(list, {"A", "B", "C", "D"}, 0);
    list.SetColumnHideable(1, true);
    list.ShowColumn(1, false);
    list.header()->moveSection(0, 2);  // A to the end: C D A
    QCOMPARE(HeaderLogicalOrder(list), (std::vector<int>{2, 3, 0}));
    QCOMPARE(ModelLogicalOrder(list), HeaderLogicalOrder(list));
    // Showing B again must place it so that the stored orders and the header still agree.
    list.ShowColumn(1, true);
    QCOMPARE(ModelLogicalOrder(list), HeaderLogicalOrder(list));
  }

  void columnZeroHideableOnlyWhenOwnerDrawn_data() {
    QTest::addColumn<bool>("ownerDraw");
    QTest::newRow("plain") << false;
    QTest::newRow("owner-drawn") << true;
  }
  void columnZeroHideableOnlyWhenOwnerDrawn() {
    QFETCH(bool, ownerDraw);
    CListViewEx list;
    // Column 0 becomes hideable only under LVS_OWNERDRAWFIXED; otherwise the request is ignored
    // and the hideable count stays 0.
    if (ownerDraw) list.SetListStyle(LVS_OWNERDRAWFIXED);
    Fill(list, {"A", "B"}, 1);
    list.SetColumnHideable(0, true);
    QCOMPARE(list.GetColumnInfo(0)->m_bHideable, ownerDraw);
    QCOMPARE(list.GetHideableColumnCount(), ownerDraw ? 1 : 0);
  }

  void hiddenColumnReportsStoredValues() {
    CListViewEx list;
    Fill(list, {"A", "B", "C"}, 1);
    list.SetColumnHideable(1, true);
    list.ShowColumn(1, false);
    // With three columns, index 3 is out of range and the deletion fails.
    QVERIFY(!list.DeleteColumn(3));
    // Deleting the hidden column also removes its hideable mark. The former column 2 moves into
    // index 1, so its texts answer for column 1, and the header keeps its two sections.
    QVERIFY(list.DeleteColumn(1));
    QCOMPARE(list.GetColumnCount(), 2);
    QCOMPARE(list.GetHideableColumnCount(), 0);
    QCOMPARE(list.GetItemText(0, 1), std::string("r0c2"));
    QCOMPARE(list.header()->count(), 2);
  }
};

QTEST_MAIN(ListExColumnsTest)
#include "listex_columns.moc"
