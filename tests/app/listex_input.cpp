// Input of the owner-drawn extended list: hit testing, check boxes, hot tracking, column
// sizing in full-row draw mode and the header's column menu.
#include <QMenu>
#include <QtTest>

#include "tests/app/ListExFixture.h"

using namespace listex_test;

namespace {

// Drives CListViewEx with synthetic mouse and key events sent to its viewport, then checks what
// the list reports: hit-test flags, check and selection states, the hot item, the cursor kind and
// column widths. Tests that need geometry first show the list at 500 by 300 and wait until it is
// exposed, then take rects from GetCellRect, GetStateIconRect and GetRowBounds and aim at their
// centres. A check-box click acts differently on selected and unselected rows, hot tracking
// depends on the activation style bits, and full-row draw decides which column gets the icon room
// when sizing. The column-menu test pairs BuildColumnMenu with OnCommand, which toggles a hideable
// column by its logical index.
void SendMouse(CListViewEx& list, QEvent::Type type, const QPoint& pt) {
  // A move carries no button, and a release names the left button as its cause but no button still
  // held, as Qt reports after the button is let go.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                       ? Qt::NoButton
                                       : Qt::LeftButton;
  QMouseEvent event(type, pt, list.viewport()->mapToGlobal(pt), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(list.viewport(), &event);
}

void Click(CListViewEx& list, const QPoint& pt) {
  SendMouse(list, QEvent::MouseButtonPress, pt);
  SendMouse(list, QEvent::MouseButtonRelease, pt);
}

// Gives QPoint() when the row has no state-icon rect, so the click then lands at the viewport's
// origin.
QPoint StateIconPoint(CListViewEx& list, int row) {
  ListRect rect;
  if (!list.GetStateIconRect(row, rect)) return {};
  return Centre(rect);
}

void Show(CListViewEx& list) {
  // The rects the tests aim at come from the laid-out widget, so the window must be shown and
  // exposed before they are read.
  list.resize(500, 300);
  list.show();
  QVERIFY(QTest::qWaitForWindowExposed(&list));
}

}  // namespace

class ListExInputTest : public QObject {
  Q_OBJECT
 private slots:
  void hitTestFlags_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("flags");
    // A label hit, an icon hit and a check-box hit each give their own flag, and a sub-item cell
    // gives LVHT_ONITEM alone.
    QTest::newRow("label") << "label" << int(LVHT_ONITEMLABEL);
    QTest::newRow("icon") << "icon" << int(LVHT_ONITEMICON);
    QTest::newRow("state icon") << "state" << int(LVHT_ONITEMSTATEICON);
    QTest::newRow("strip left of the box") << "strip" << int(LVHT_NOWHERE);
    QTest::newRow("sub-item cell") << "cell" << int(LVHT_ONITEM);
  }
  void hitTestFlags() {
    QFETCH(QString, where);
    QFETCH(int, flags);
    CListViewEx list;
    MakeCartLike(list, 3, 3);
    Show(list);
    ListRect label, icon, state, row;
    QVERIFY(list.GetCellRect(1, 0, LVIR_LABEL, label));
    QVERIFY(list.GetCellRect(1, 0, LVIR_ICON, icon));
    QVERIFY(list.GetStateIconRect(1, state));
    QVERIFY(list.GetRowBounds(1, row));
    // The check box starts 4 pixels into the row, so a point at row.left + 1 lies in no part of
    // the item: the flags are LVHT_NOWHERE while HitTest still returns row 1.
    QCOMPARE(state.left, row.left + 4);  // the label margin
    QPoint pt = Centre(label);
    if (where == "icon") pt = Centre(icon);
    if (where == "state") pt = Centre(state);
    if (where == "strip") pt = QPoint(row.left + 1, Centre(row).y());
    if (where == "cell")
      pt = QPoint(list.header()->sectionViewportPosition(1) + 20, Centre(row).y());
    unsigned got = 0;
    QCOMPARE(list.HitTest(pt, &got), 1);
    QCOMPARE(int(got), flags);
  }

  void checkBoxTogglesUnselectedRowAlone() {
    CListViewEx list;
    MakeCartLike(list, 3, 4);
    Show(list);
    // Rows 0 and 1 are selected and row 2 is not. Clicking row 2's box toggles only row 2, does
    // not select it, and leaves the other rows selected.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    Click(list, StateIconPoint(list, 2));
    QVERIFY(list.GetCheck(2));
    QVERIFY(!list.GetCheck(0));
    QVERIFY(!list.GetCheck(1));
    QVERIFY(list.GetItemState(0, LVIS_SELECTED));
    QVERIFY(list.GetItemState(1, LVIS_SELECTED));
    QVERIFY(!list.GetItemState(2, LVIS_SELECTED));
    Click(list, StateIconPoint(list, 2));
    QVERIFY(!list.GetCheck(2));
  }

  void checkBoxOnSelectedRowSetsEverySelectedRow() {
    CListViewEx list;
    MakeCartLike(list, 3, 4);
    Show(list);
    list.SetCheck(3, true);
    // Row 3 starts checked and row 0 unchecked, and both are selected.
    for (int r : {0, 3})
      list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    Click(list, StateIconPoint(list, 0));  // row 0 unchecked: every selected row becomes checked
    QVERIFY(list.GetCheck(0));
    QVERIFY(list.GetCheck(3));
    QVERIFY(!list.GetCheck(1));
    // Clicking the box of checked row 3 unchecks every selected row, and the selection itself
    // remains.
    Click(list, StateIconPoint(list, 3));
    QVERIFY(!list.GetCheck(0));
    QVERIFY(!list.GetCheck(3));
    QVERIFY(list.GetItemState(0, LVIS_SELECTED) && list.GetItemState(3, LVIS_SELECTED));
  }

  void doubleClickTogglesTwice() {
    CListViewEx list;
    MakeCartLike(list, 2, 2);
    Show(list);
    const QPoint pt = StateIconPoint(list, 1);
    // The press alone toggles the box, before any release.
    SendMouse(list, QEvent::MouseButtonPress, pt);
    QVERIFY(list.GetCheck(1));
    SendMouse(list, QEvent::MouseButtonRelease, pt);
    // The double-click press toggles the box again, so the two presses leave it unchecked, and no
    // event here selects the row.
    SendMouse(list, QEvent::MouseButtonDblClick, pt);
    QVERIFY(!list.GetCheck(1));
    SendMouse(list, QEvent::MouseButtonRelease, pt);
    QVERIFY(!list.GetItemState(1, LVIS_SELECTED));
  }

  void labelClickSelects() {
    CListViewEx list;
    MakeCartLike(list, 2, 2);
    Show(list);
    ListRect label;
    QVERIFY(list.GetCellRect(1, 0, LVIR_LABEL, label));
    // A click on the label selects the row but does not change its check.
    Click(list, Centre(label));
    QVERIFY(list.GetItemState(1, LVIS_SELECTED));
    QVERIFY(!list.GetCheck(1));
  }

  void hotTrackingByStyle_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("hotOnSelected");
    QTest::addColumn<int>("hotOnOther");
    // -1 means no hot item, and the last two columns give the row expected under the mouse over
    // selected row 0 and over unselected row 1.
    QTest::newRow("none") << 0 << -1 << -1;
    QTest::newRow("one click") << int(LVS_EX_ONECLICKACTIVATE) << 0 << 1;
    QTest::newRow("two click") << int(LVS_EX_TWOCLICKACTIVATE) << 0 << -1;
  }
  void hotTrackingByStyle() {
    QFETCH(int, style);
    QFETCH(int, hotOnSelected);
    QFETCH(int, hotOnOther);
    CListViewEx list;
    MakeCartLike(list, 2, 3);
    // Only kHotTrackingBits are changed, so LVS_EX_CHECKBOXES stays on, as the next two lines
    // check.
    list.SetExtendedStyle(static_cast<DWORD>(style), kHotTrackingBits);
    QCOMPARE(list.GetExtendedStyle() & kHotTrackingBits, DWORD(style));
    QVERIFY(list.GetExtendedStyle() & LVS_EX_CHECKBOXES);
    Show(list);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ListRect label0, label1, icon1;
    QVERIFY(list.GetCellRect(0, 0, LVIR_LABEL, label0));
    QVERIFY(list.GetCellRect(1, 0, LVIR_LABEL, label1));
    QVERIFY(list.GetCellRect(1, 0, LVIR_ICON, icon1));
    SendMouse(list, QEvent::MouseMove, Centre(label0));
    QCOMPARE(list.GetHotItem(), hotOnSelected);
    // Over unselected row 1, only one-click activation makes the row hot; two-click leaves no hot
    // item and an arrow cursor, and with neither style the cursor kind is None.
    SendMouse(list, QEvent::MouseMove, Centre(icon1));
    QCOMPARE(list.GetHotItem(), hotOnOther);
    const auto cursor = list.GetCursorKind();
    if (style == 0) {
      QVERIFY(cursor == CursorKind::None);
    } else {
      QVERIFY(cursor == (hotOnOther >= 0 ? CursorKind::Hand : CursorKind::Arrow));
      QCOMPARE(list.viewport()->cursor().shape(),
               hotOnOther >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // A point past the header's full length lies outside every column, and in each case this
    // leaves no hot item.
    SendMouse(list, QEvent::MouseMove, QPoint(list.header()->length() + 30, Centre(label1).y()));
    QCOMPARE(list.GetHotItem(), style == 0 ? hotOnOther : -1);
  }

  void autosizeInFullRowDraw_data() {
    QTest::addColumn<bool>("fullRowDraw");
    QTest::newRow("full-row draw") << true;
    QTest::newRow("plain owner draw") << false;
  }
  void autosizeInFullRowDraw() {
    QFETCH(bool, fullRowDraw);
    CListViewEx list;
    MakeCartLike(list, 3, 3);
    list.SetItemText(2, 1, "a rather longer text");
    list.SetItemText(1, 0, "longest of column zero");
    QVERIFY(list.EnableFullRowDraw(fullRowDraw));
    Show(list);
    // Moving section 0 to position 1 makes logical column 1 the first one displayed.
    list.header()->moveSection(0, 1);  // displayed: 1, 0, 2
    QCOMPARE(HeaderLogicalOrder(list), (std::vector<int>{1, 0, 2}));
    const int text1 = list.StringWidth("a rather longer text");
    const int text0 = list.StringWidth("longest of column zero");
    const int text2 = list.StringWidth("r2c2");
    // 4 + 16 + 1 + 16 = 37 pixels of room before the text of the column that holds the icons.
    const int iconRoom = 4 + 16 + 1 + 16;  // label margin, check box, gap, small icon
    // Emitting the handle-double-click signal runs the autosize a double-click on that column's
    // divider would run.
    emit list.header()->sectionHandleDoubleClicked(1);
    emit list.header()->sectionHandleDoubleClicked(0);
    emit list.header()->sectionHandleDoubleClicked(2);
    // In full-row draw the icon room goes to logical column 1, which is displayed first, with 8
    // pixels of padding, while logical column 0 gets 12 plain pixels. For a text width W, column 1
    // gets W + 45 in full-row draw and W + 12 in plain owner draw, where column 0 keeps the icon
    // room.
    if (fullRowDraw) {
      QCOMPARE(list.GetColumnWidth(1), text1 + iconRoom + 8);
      QCOMPARE(list.GetColumnWidth(0), text0 + 12);
    } else {
      QCOMPARE(list.GetColumnWidth(1), text1 + 12);
      QCOMPARE(list.GetColumnWidth(0), text0 + 12 + iconRoom);
    }
    QCOMPARE(list.GetColumnWidth(2), text2 + 12);

    for (int c = 0; c < 3; ++c)
      list.SetColumnWidth(c, 30);
    // Ctrl with the keypad plus autosizes the columns only in full-row draw; in plain owner draw
    // they stay at 30.
    QTest::keyPress(&list, Qt::Key_Control);
    QTest::keyClick(&list, Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    QTest::keyRelease(&list, Qt::Key_Control);
    QCOMPARE(list.GetColumnWidth(1), fullRowDraw ? text1 + iconRoom + 8 : 30);
    QCOMPARE(list.GetColumnWidth(0), fullRowDraw ? text0 + 12 : 30);
  }

  void fullRowDrawNeedsOwnerDraw() {
    CListViewEx list;
    Fill(list, {"A"}, 1);
    // Fill alone sets no owner-draw style, and without it full-row draw is refused and stays off.
    QVERIFY(!list.EnableFullRowDraw(true));
    QVERIFY(!list.IsFullRowDraw());
  }

  void columnMenuItemsChecksAndGreying() {
    CListViewEx list;
    Fill(list, {"A", "B", "C", "D"}, 1);
    {
      QMenu menu;
      // With no hideable column, BuildColumnMenu adds no action and returns false.
      QVERIFY(!list.BuildColumnMenu(menu));
      QVERIFY(menu.actions().isEmpty());
    }
    for (int c = 1; c < 4; ++c)
      list.SetColumnHideable(c, true);
    // OnCommand with a column index toggles that hideable column; here it hides C.
    QVERIFY(list.OnCommand(2));
    QVERIFY(!list.GetColumnInfo(2)->m_bVisible);
    QMenu menu;
    QVERIFY(list.BuildColumnMenu(menu));
    const QList<QAction*> actions = menu.actions();
    // There is one action per column: its text is the header text, its data is the logical index,
    // it is checked while the column is visible and enabled only when the column is hideable, so
    // column 0 is greyed.
    QCOMPARE(actions.size(), 4);
    const char* texts[] = {"A", "B", "C", "D"};
    for (int c = 0; c < 4; ++c) {
      QCOMPARE(actions[c]->text(), QString(texts[c]));
      QCOMPARE(actions[c]->data().toInt(), c);
      QCOMPARE(actions[c]->isChecked(), c != 2);
      QCOMPARE(actions[c]->isEnabled(), c != 0);
    }
    // The same id again shows C.
    QVERIFY(list.OnCommand(2));
    QVERIFY(list.GetColumnInfo(2)->m_bVisible);
    // Ids that name no hideable column change nothing.
    for (unsigned id : {0u, 4u, 99u, 0x10001u}) {
      // OnCommand still returns true for these ids, and the header keeps all four sections.
      QVERIFY(list.OnCommand(id));
      QCOMPARE(list.header()->count(), 4);
    }
  }
};

QTEST_MAIN(ListExInputTest)
#include "listex_input.moc"
