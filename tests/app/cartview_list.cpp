// The cart list: rows of one kind in slot order with their column texts, names byte for byte,
// check marks cleared by a refill, and the game pop-up menu.
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QtTest>

#include "app/cartview/CartRows.h"
#include "app/cartview/NewQuarnView.h"
#include "app/frame/ClientPanes.h"
#include "tests/app/WindowFixture.h"

namespace {

// The kind goes in the low flag bits and 0x80 marks the entry pending. The size is 4194304 bytes
// (4 MiB). A game (kind 0) gets 32 save pages, and any other kind gets 0xFFFF, which the text
// tests below show as no save area.
FileTableEntry Entry(const std::string& name, int kind, bool pending = false) {
  FileTableEntry e;
  e.magic = kEntryMagic;
  e.flags = static_cast<std::uint16_t>(kind | (pending ? 0x80 : 0));
  e.SetName(name);
  e.size = 4194304;
  e.savePages = kind == 0 ? 32 : 0xFFFF;
  e.saveType = 2;
  e.igfState = 0;
  return e;
}

}  // namespace

class CartViewListTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsOfOneKindInSlotOrder() {
    FileTable table;
    table[0] = Entry("zero", 0);
    table[1] = Entry("notes", 1);
    table[2] = Entry("two", 0, true);
    table[5] = Entry("five", 0);
    table[1000] = Entry("hidden", 0);  // past the listed slots
    // Asked for kind 0, only the games come back, in slot order: 0, 2 and 5. Slot 1 is kind 1, and
    // slot 1000 lies past the listed slots.
    const auto games = BuildCartRows(table, 0);
    QCOMPARE(games.size(), std::size_t{3});
    QCOMPARE(games[0].slot, std::size_t{0});
    QCOMPARE(games[1].slot, std::size_t{2});
    QCOMPARE(games[2].slot, std::size_t{5});
    QVERIFY(games[1].pending);
    QVERIFY(!games[0].pending);
    const auto others = BuildCartRows(table, 1);
    QCOMPARE(others.size(), std::size_t{1});
    QCOMPARE(others[0].cells[0], std::string("notes"));
    // Cell 2 is the save-size column, and it is empty for a 0xFFFF save count.
    QCOMPARE(others[0].cells[2], std::string());  // no save area
  }

  void columnTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The size column shows megabits, bytes × 8 / 1048576. So 4194304 gives 32.00, 1048576 gives
    // 8.00, and 1000000 gives 7.629…, which rounds to 7.63.
    QTest::newRow("4 MB") << QString::fromStdString(FileSizeText(4194304)) << "32.00";
    QTest::newRow("1000000 bytes") << QString::fromStdString(FileSizeText(1000000)) << "7.63";
    QTest::newRow("1 MB") << QString::fromStdString(FileSizeText(1048576)) << "8.00";
    // Save pages scale by 16: 32 pages read "512" and 0 reads "0". Only 0xFFFF gives an empty
    // text.
    QTest::newRow("32 save pages") << QString::fromStdString(SaveSizeText(32)) << "512";
    QTest::newRow("no save pages") << QString::fromStdString(SaveSizeText(0)) << "0";
    QTest::newRow("no save area") << QString::fromStdString(SaveSizeText(0xFFFF)) << "";
    QTest::newRow("flash") << QString::fromStdString(SaveModeText(1)) << "Flash";
    QTest::newRow("sram") << QString::fromStdString(SaveModeText(2)) << "SRAM";
    QTest::newRow("eeprom") << QString::fromStdString(SaveModeText(3)) << "EEPROM";
    QTest::newRow("type 0") << QString::fromStdString(SaveModeText(0)) << "OFF";
    QTest::newRow("type 0xFF") << QString::fromStdString(SaveModeText(0xFF)) << "OFF";
    // The IGF column reads OFF for 0x80 and ON for both 0x01 and 0xFF.
    QTest::newRow("no key read") << QString::fromStdString(IgfText(0x80)) << "OFF";
    QTest::newRow("hooked") << QString::fromStdString(IgfText(0x01)) << "ON";
    QTest::newRow("igf 0xFF") << QString::fromStdString(IgfText(0xFF)) << "ON";
  }
  // Each data row compares a text built while filling the rows with its expected string.
  void columnTexts() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
  }

  void everyCheckedNameComesBackByteForByte() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
      // The view then counts 1000 rows, one per listed slot.
      g_FileTable[slot] = Entry("game-" + std::to_string(slot) + "-padding-x", 0);
    }
    // A title that is not UTF-8 stays as the table holds it.
    g_FileTable[7].SetName(std::string("bad\xff\xfe name"));
    CNewQuarnView* view = fx.frame->CartView();
    view->ShowList(0);
    QCOMPARE(view->GetItemCount(), 1000);
    for (int row = 0; row < view->GetItemCount(); ++row)
      view->SetCheck(row, true);
    const auto names = view->GetCheckedNames();
    QCOMPARE(names.size(), std::size_t{1000});
    QCOMPARE(names[7], std::string("bad\xff\xfe name"));
    QCOMPARE(names[999], std::string("game-999-padding-x"));
    // SelectByName returns 1 when a row's name matches byte for byte, and 0 when none does.
    QCOMPARE(view->SelectByName(std::string("bad\xff\xfe name")), 1);
    QCOMPARE(view->GetSelectedNames(), std::vector<std::string>{"bad\xff\xfe name"});
    QCOMPARE(view->SelectByName("no such game"), 0);
    // A refill clears every check mark.
    view->ShowList(0);
    QVERIFY(view->GetCheckedNames().empty());
    // The test wrote the global g_FileTable directly, so it resets the cart engine before ending.
    ResetCartEngine();
  }

  // Selected in any order, the names come from the top; SelectByName adds to the selection.
  void selectedNamesComeFromTheTop() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    for (const char* name : {"A", "B", "C", "D", "E"})
      g_FileTable[static_cast<std::size_t>(name[0] - 'A')] = Entry(name, 0);
    CNewQuarnView* view = fx.frame->CartView();
    view->ShowList(0);
    for (const char* name : {"D", "B", "A", "C"})
      QCOMPARE(view->SelectByName(name), 1);
    // Although they were picked in the order D, B, A, C, the names come back top down. The hot
    // item is row 2, the row of C, which was the last one selected.
    QCOMPARE(view->GetSelectedNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
    QCOMPARE(view->GetHotItem(), 2);
    ResetCartEngine();
  }

  void pendingAndCommittedRowsShowTheirPictures() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    g_FileTable[0] = Entry("kept", 0);
    g_FileTable[1] = Entry("queued", 0, true);
    CNewQuarnView* view = fx.frame->CartView();
    view->ShowList(0);
    listex::ListItem item;
    item.mask = listex::LVIF_IMAGE;
    item.item = 0;
    QVERIFY(view->GetItem(item));
    // A committed row shows image 1 and a pending row image 2.
    QCOMPARE(item.image, 1);
    item.item = 1;
    QVERIFY(view->GetItem(item));
    QCOMPARE(item.image, 2);
    // With no gaps in the table, row 1 maps back to slot 1.
    QCOMPARE(view->SlotOfRow(1), std::size_t{1});
    ResetCartEngine();
  }

  void rightClickGivesTheGameMenuOnlyForGames() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    CNewQuarnView* view = fx.frame->CartView();
    QSignalSpy asked(view, &CNewQuarnView::gamePopupRequested);
    // Before any refill the list counts as showing games; the header asks the same.
    QContextMenuEvent onRows(QContextMenuEvent::Mouse, QPoint(20, 20), QPoint(120, 220));
    QCoreApplication::sendEvent(view->viewport(), &onRows);
    QContextMenuEvent onHeader(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(105, 205));
    QCoreApplication::sendEvent(view->header()->viewport(), &onHeader);
    // Both the click on the rows and the click on the header raised gamePopupRequested.
    QCOMPARE(asked.size(), 2);
    QStringList items;
    for (QAction* action : fx.frame->GamePopup()->actions())
      items << action->text();
    QCOMPARE(items, (QStringList{"Delete", "Change Name...", "Save Size...", "Backup Save..."}));
    fx.frame->GamePopup()->close();
    // After ShowList(1) the list holds the other kind. A click on the rows then raises nothing
    // more, and the count stays at 2.
    view->ShowList(1);
    QCoreApplication::sendEvent(view->viewport(), &onRows);
    QCOMPARE(asked.size(), 2);
  }
};

// QTEST_MAIN builds the application and runs each private slot as a test. The moc include supplies
// the Q_OBJECT code for a class defined in this .cpp file.
QTEST_MAIN(CartViewListTest)
#include "cartview_list.moc"
