// Dragging rows of the cart list to a new place: the rows move below the marked row and the
// file table follows with each row's own entry; after a drop no timer, mouse grab or drag
// picture is left; a job holding the cart, a refill during the drag or a table that changed
// under the rows leave the table byte for byte as it was; a drop that meets the monitor's link
// check lands once the check has ended.
#include <QScrollBar>
#include <QtTest>

#include "app/cartview/NewQuarnView.h"
#include "app/listex/ListExModel.h"
#include "cart/CartTables.h"
#include "tests/app/WindowFixture.h"

namespace {

FileTableEntry Entry(const std::string& name, int kind, std::uint32_t size = 4096) {
  FileTableEntry e;
  e.magic = kEntryMagic;
  e.flags = static_cast<std::uint16_t>(kind);
  e.SetName(name);
  e.size = size;
  e.savePages = kind == 0 ? 4 : 0xFFFF;
  e.saveType = 2;
  e.igfState = 0;
  return e;
}

// The table from a list of "name" (a game), "name/file" (another file) or "" (free slot).
void FillTable(const QStringList& layout) {
  g_FileTable.fill(FileTableEntry());
  for (int i = 0; i < layout.size(); ++i) {
    if (layout[i].isEmpty()) continue;
    const QStringList parts = layout[i].split('/');
    g_FileTable[static_cast<std::size_t>(i)] =
        Entry(parts[0].toStdString(), parts.size() > 1 ? 1 : 0);
  }
}

QStringList TableNames(int count) {
  QStringList names;
  for (int i = 0; i < count; ++i) {
    const FileTableEntry& e = g_FileTable[static_cast<std::size_t>(i)];
    names << (e.IsUsed() ? QString::fromStdString(e.Name()) : QString());
  }
  return names;
}

QStringList RowNames(const CNewQuarnView& view) {
  QStringList names;
  for (int row = 0; row < view.GetItemCount(); ++row)
    names << QString::fromStdString(view.GetItemText(row, 0));
  return names;
}

// A point on the row's label, in the view's viewport.
QPoint RowPoint(CNewQuarnView& view, int row) {
  const QRect cell = view.visualRect(view.Model()->index(row, 0));
  return QPoint(cell.left() + 120, cell.center().y());
}

int RowOf(const CNewQuarnView& view, const QString& name) {
  return RowNames(view).indexOf(name);
}

void SelectOnly(CNewQuarnView& view, const QStringList& names) {
  view.clearSelection();
  for (const QString& name : names)
    view.SelectByName(name.toStdString());
}

bool NothingLeftOfTheDrag(const CNewQuarnView& view) {
  return !view.IsDragging() && view.DragImage() == nullptr && !view.IsAutoScrolling() &&
         QWidget::mouseGrabber() == nullptr;
}

// The games A, B and C listed, A selected.
CNewQuarnView& ListWithFirstSelected(WindowFixture& fx) {
  FillTable({"A", "B", "C"});
  CNewQuarnView& view = *fx.frame->CartView();
  view.ShowList(0);
  SelectOnly(view, {"A"});
  return view;
}

// The button pressed on the first row and the mouse moved onto the third.
void DragFirstOntoThird(CNewQuarnView& view) {
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, RowPoint(view, 0));
  QTest::mouseMove(view.viewport(), RowPoint(view, 2));
}

}  // namespace

class CartViewReorderTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsMoveBelowTheMarkedRow_data() {
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<QString>("marked");  // empty: no row is ever marked
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("table");
    const QStringList five{"A", "B", "C", "D", "E"};
    QTest::newRow("two rows onto the last")
        << five << QStringList{"B", "D"} << "E" << QStringList{"A", "C", "E", "B", "D"}
        << QStringList{"A", "C", "E", "B", "D"};
    QTest::newRow("two rows onto the first")
        << five << QStringList{"B", "D"} << "A" << QStringList{"A", "B", "D", "C", "E"}
        << QStringList{"A", "B", "D", "C", "E"};
    QTest::newRow("onto the row above") << five << QStringList{"C"} << "B" << five << five;
    QTest::newRow("first onto the last")
        << five << QStringList{"A"} << "E" << QStringList{"B", "C", "D", "E", "A"}
        << QStringList{"B", "C", "D", "E", "A"};
    QTest::newRow("no row marked")
        << five << QStringList{"D"} << "" << QStringList{"D", "A", "B", "C", "E"}
        << QStringList{"D", "A", "B", "C", "E"};
    QTest::newRow("another file between")
        << QStringList{"G0", "notes/file", "G2", "G3"} << QStringList{"G0"} << "G3"
        << QStringList{"G2", "G3", "G0"} << QStringList{"G2", "notes", "G3", "G0"};
    QTest::newRow("free slots stay free")
        << QStringList{"A", "", "B", "", "C"} << QStringList{"C"} << "A"
        << QStringList{"A", "C", "B"} << QStringList{"A", "", "C", "", "B"};
  }
  void rowsMoveBelowTheMarkedRow() {
    QFETCH(QStringList, layout);
    QFETCH(QStringList, dragged);
    QFETCH(QString, marked);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, table);
    WindowFixture fx;
    QVERIFY(fx.frame);
    FillTable(layout);
    CNewQuarnView& view = *fx.frame->CartView();
    view.ShowList(0);
    view.SetCheck(RowOf(view, dragged.front()), true);
    SelectOnly(view, dragged);

    QVERIFY(view.OnBeginDrag(RowPoint(view, RowOf(view, dragged.front()))));
    if (!marked.isEmpty()) view.OnDragMove(RowPoint(view, RowOf(view, marked)));
    view.OnDrop();

    QCOMPARE(RowNames(view), rows);
    QCOMPARE(TableNames(layout.size()), table);
    QCOMPARE(fx.frame->StatusText(), QStringLiteral("Must Update All to make drag effect"));
    // The moved rows stay selected and checked, and each row shows its entry's slot.
    QVERIFY(view.GetCheck(RowOf(view, dragged.front())));
    for (const QString& name : dragged)
      QVERIFY(view.GetItemState(RowOf(view, name), listex::LVIS_SELECTED) != 0);
    for (int row = 0; row < view.GetItemCount(); ++row)
      QCOMPARE(QString::fromStdString(g_FileTable[view.SlotOfRow(row)].Name()), rows[row]);
    QVERIFY(NothingLeftOfTheDrag(view));
  }

  void aDragByTheMouse() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    FillTable({"A", "B", "C", "D", "E"});
    CNewQuarnView& view = *fx.frame->CartView();
    view.ShowList(0);
    QWidget* rows = view.viewport();
    QTest::mouseClick(rows, Qt::LeftButton, {}, RowPoint(view, 1));
    QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, RowPoint(view, 3));
    QCOMPARE(view.GetSelectedNames(), (std::vector<std::string>{"B", "D"}));

    // A press on a selected row keeps the selection, so both rows go.
    QTest::mousePress(rows, Qt::LeftButton, {}, RowPoint(view, 3));
    QTest::mouseMove(rows, RowPoint(view, 3) + QPoint(0, QApplication::startDragDistance() + 2));
    QVERIFY(view.IsDragging());
    QVERIFY(view.DragImage()->isVisible());
    QVERIFY(view.DragImage()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(QWidget::mouseGrabber(), rows);
    QTest::mouseMove(rows, RowPoint(view, 4));
    QTest::mouseRelease(rows, Qt::LeftButton, {}, RowPoint(view, 4));

    QCOMPARE(RowNames(view), (QStringList{"A", "C", "E", "B", "D"}));
    QCOMPARE(TableNames(5), (QStringList{"A", "C", "E", "B", "D"}));
    QVERIFY(NothingLeftOfTheDrag(view));
  }

  // A press on a row's check box ticks it and starts no drag.
  void theCheckBoxStartsNoDrag() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    FillTable({"A", "B"});
    CNewQuarnView& view = *fx.frame->CartView();
    view.ShowList(0);
    listex::ListRect box;
    QVERIFY(view.GetStateIconRect(0, box));
    const QPoint onBox((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, onBox);
    QTest::mouseMove(view.viewport(), onBox + QPoint(0, 30));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, onBox + QPoint(0, 30));
    QVERIFY(!view.IsDragging());
    QVERIFY(view.GetCheck(0));
    QCOMPARE(RowNames(view), (QStringList{"A", "B"}));
  }

  // Held above the rows, the list scrolls up a line every 100 ms and the mark goes with it.
  void theListScrollsWhileTheCursorIsAboveTheRows() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    QStringList names;
    for (int i = 0; i < 300; ++i)
      names << QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'));
    FillTable(names);
    CNewQuarnView& view = *fx.frame->CartView();
    view.ShowList(0);
    view.scrollToBottom();
    QScrollBar* bar = view.verticalScrollBar();
    const int bottom = bar->value();
    QVERIFY(bottom > 10);
    SelectOnly(view, {"G299"});
    QVERIFY(view.OnBeginDrag(RowPoint(view, 299)));
    view.OnDragMove(RowPoint(view, 290));
    QCOMPARE(view.DropIndex(), 290);
    view.OnDragMove(QPoint(50, -5));
    QVERIFY(view.IsAutoScrolling());
    QCOMPARE(view.ScrollDirection(), 1);
    QTest::qWait(450);
    QVERIFY(bar->value() <= bottom - 3);
    QCOMPARE(view.DropIndex(), 290 - (bottom - bar->value()));
    view.OnDragMove(RowPoint(view, view.DropIndex()));
    QVERIFY(!view.IsAutoScrolling());
    const int marked = view.DropIndex();
    view.OnDrop();
    QVERIFY(NothingLeftOfTheDrag(view));
    QCOMPARE(RowNames(view).indexOf("G299"), marked + 1);
  }

  // Two entries of one name and an entry past the listed slots: each row takes its own
  // entry; nothing is lost and the unlisted entry stays as it was.
  void eachRowTakesItsOwnEntry() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    g_FileTable.fill(FileTableEntry());
    g_FileTable[0] = Entry("SAME", 0, 1000);
    g_FileTable[1] = Entry("SAME", 0, 2000);
    g_FileTable[2] = Entry("B", 0);
    g_FileTable[1000] = Entry("UNLISTED", 0);
    const FileTable before = g_FileTable;
    CNewQuarnView& view = *fx.frame->CartView();
    view.ShowList(0);
    SelectOnly(view, {});
    view.SetItemState(0, listex::LVIS_SELECTED, listex::LVIS_SELECTED);
    QVERIFY(view.OnBeginDrag(RowPoint(view, 0)));
    view.OnDragMove(RowPoint(view, 2));
    view.OnDrop();
    QVERIFY(g_FileTable[0] == before[1]);
    QVERIFY(g_FileTable[1] == before[2]);
    QVERIFY(g_FileTable[2] == before[0]);
    QVERIFY(g_FileTable[1000] == before[1000]);
    for (std::size_t slot = 3; slot < kFileTableSlots; ++slot)
      QVERIFY(g_FileTable[slot] == before[slot]);
  }

  // Nothing moves while a job holds the cart, at the start of a drag or at its drop; a refill
  // during a drag ends it unmoved; rows that no longer match the table are listed again.
  void theTableStaysAsItWas_data() {
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("starts");
    QTest::newRow("job at the start") << "held" << false;
    QTest::newRow("job at the drop") << "drop" << true;
    QTest::newRow("refill during the drag") << "refill" << true;
    QTest::newRow("table changed under the rows") << "changed" << true;
  }
  void theTableStaysAsItWas() {
    QFETCH(QString, when);
    QFETCH(bool, starts);
    WindowFixture fx;
    QVERIFY(fx.frame);
    CNewQuarnView& view = ListWithFirstSelected(fx);
    if (when == "held") QVERIFY(fx.frame->Gate().Close(JobGate::Holder::kJob));
    DragFirstOntoThird(view);
    QCOMPARE(view.IsDragging(), starts);
    if (when == "drop") QVERIFY(fx.frame->Gate().Close(JobGate::Holder::kJob));
    if (when == "refill") view.ShowList(0);
    if (when == "changed") g_FileTable[1].SetName("b");
    const FileTable before = g_FileTable;
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, RowPoint(view, 2));
    QVERIFY(g_FileTable == before);
    QVERIFY(NothingLeftOfTheDrag(view));
    const QStringList listed =
        when == "changed" ? QStringList{"A", "b", "C"} : QStringList{"A", "B", "C"};
    QCOMPARE(RowNames(view), listed);
    if (when == "changed") {
      QCOMPARE(fx.startup.messages, QStringList{"File/Game not found"});
      QCOMPARE(fx.frame->StatusText(), QStringLiteral("The order is unchanged"));
    }
    fx.frame->Gate().Open(JobGate::Holder::kJob);
  }

  // A drop that meets the monitor's link check lands once the check has ended; a list
  // refilled meanwhile holds other rows, and nothing moves.
  void aDropMeetingTheLinkCheckLandsAfterIt_data() {
    QTest::addColumn<bool>("refilled");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("list as it was") << false << QStringList{"B", "C", "A"};
    QTest::newRow("list refilled meanwhile") << true << QStringList{"A", "B", "C"};
  }
  void aDropMeetingTheLinkCheckLandsAfterIt() {
    QFETCH(bool, refilled);
    QFETCH(QStringList, after);
    WindowFixture fx;
    QVERIFY(fx.frame);
    CNewQuarnView& view = ListWithFirstSelected(fx);
    DragFirstOntoThird(view);
    QVERIFY(fx.frame->Gate().Close(JobGate::Holder::kLinkTask));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, RowPoint(view, 2));
    QVERIFY(NothingLeftOfTheDrag(view));
    QCOMPARE(RowNames(view), (QStringList{"A", "B", "C"}));  // waiting for the check
    if (refilled) view.ShowList(0);
    fx.frame->Gate().Open(JobGate::Holder::kLinkTask);
    QCoreApplication::processEvents();
    QCOMPARE(RowNames(view), after);
    QCOMPARE(TableNames(3), after);
  }
};

QTEST_MAIN(CartViewReorderTest)
#include "cartview_reorder.moc"
