// The IGF editor through the window: a double click in the cart list, the dialogs answered
// by the test, and the result read back from the engine and, after Update All, from the
// virtual cart.
#include <QtTest>

#include "app/dialogs/IgfDialogState.h"
#include "app/dialogs/IgfKeyTables.h"
#include "app/frame/CommandIds.h"
#include "cart/CheatEntry.h"
#include "cart/FileTable.h"
#include "cart/IgfEditor.h"
#include "cart/IgfRecords.h"
#include "cart/PageAllocator.h"
#include "cart/PendingEdits.h"
#include "cart/imageprep/IgfHooks.h"
#include "tests/app/IgfEditorFixture.h"
#include "tests/app/TypeText.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/Latch.h"

using namespace igf_test;

namespace {

// The job function gets only an unused void*, so the latch is reached through this global, which
// must be set before StartJob.
Latch* g_latch = nullptr;
// Keeps the job running, and so the cart gate held, until the test opens the latch.
unsigned WaitOnLatch(void*) {
  g_latch->Wait();
  return 0;
}

// Presses OK in the IGF dialog after `change` has had its way with it.
std::function<int(QDialog&)> IgfAnswer(std::function<void(QDialog&)> change = {}) {
  // Runs the change first and then accepts, returning the result so the prompt script reports
  // Accepted. With no change it is a plain OK.
  return [change](QDialog& dialog) {
    if (change) change(dialog);
    dialog.accept();
    return dialog.result();
  };
}

// The engine's state that an editor failure must leave as it was.
struct EngineState {
  FileTable table;
  PageMap map;
  std::vector<std::pair<std::string, Bytes>> records;
  std::vector<Bytes> images;

  // Copies the file table and page map, each IGF record's name and buffer, and each pending
  // image's bytes, so later changes to the globals do not alter the snapshot.
  static EngineState Take() {
    EngineState s{g_FileTable, g_PageMap, {}, {}};
    for (const IgfRecord& r : g_pIgfRecords)
      s.records.emplace_back(r.name, r.buffer);
    for (const PendingFile& f : g_pPendingFiles)
      s.images.emplace_back(f.data.begin(), f.data.end());
    return s;
  }
  // The defaulted operator compares all four members in order, including every byte of every
  // buffer.
  bool operator==(const EngineState&) const = default;
};

// Gives a game's area rows in memory, as the editor would, before the test goes on.
bool StoreRows(const std::string& name, std::size_t count) {
  std::vector<CheatEntry> rows(count);
  for (std::size_t i = 0; i < count; ++i)
    rows[i].address = 0x83000000 + static_cast<std::uint32_t>(i);
  IgfOpening opening = FindIgfGame(name);
  LoadIgfRows(opening);
  return ApplyIgfEdit(opening, IgfEdit{true, {}, rows}) == IgfApplyResult::kStored;
}

// Copies strlen bytes, so the terminator comes from the default-constructed entry, as in the
// dialog test's Entry.
CheatEntry Cheat(const char* description, std::uint32_t address, std::uint32_t value) {
  CheatEntry e;
  std::copy_n(description, std::strlen(description), e.description.begin());
  e.address = address;
  e.value = value;
  return e;
}

// Builds the expected IGF area from a page taken by value, so the caller's page stays unchanged.
// The hook count is read from offset 2044. Each hook block gets the row count at byte 44 (one
// byte, so it is cut to 8 bits) and the three masks at 72, 80 and 84. Then 24 encoded bytes are
// appended per row. Four rows give 2048 + 96 bytes.
Bytes AreaOf(Bytes page, const std::vector<CheatEntry>& rows, const IgfKeyMasks& masks) {
  const std::uint32_t hooks = LoadLe32(page.data() + 2044);
  for (std::uint32_t i = 0; i < hooks; ++i) {
    std::uint8_t* block = page.data() + IgfHookBlockOffset(i);
    block[44] = static_cast<std::uint8_t>(rows.size());
    StoreLe16(block + 72, masks.reset);
    StoreLe16(block + 80, masks.igf1);
    StoreLe16(block + 84, masks.igf2);
  }
  for (const CheatEntry& row : rows) {
    page.resize(page.size() + 24);
    row.Encode(page.data() + page.size() - 24);
  }
  return page;
}

}  // namespace

class IgfEditorTest : public QObject {
  Q_OBJECT

 private slots:
  // Each game is set up in a different state: committed with stored rows, committed and then made
  // pending again by a new save size, queued with or without hooks, or added with 0 where the
  // others pass 1.
  void openingSortsTheGamesOut() {
    EditorFixture ed;
    QVERIFY(ed.ready);
    QVERIFY(ed.Add("COMMITTED", 1, true));
    QVERIFY(ed.Add("RESIZED", 1, true));
    QVERIFY(ed.Add("UNHOOKED", 1, false));
    const QString notes = ed.files.filePath("notes.txt");
    WriteBytes(notes, "a file that is not a game");
    QVERIFY(AddFileToCart(notes.toStdString()) == 1);
    QVERIFY(StoreRows("COMMITTED", 3));
    QVERIFY(ed.UpdateAll());
    QVERIFY(SetSaveSize("RESIZED", 65536));  // pending again, without a queued image
    QVERIFY(ed.Add("QUEUEDHOOK", 1, true));
    QVERIFY(ed.Add("NOKEYREAD", 0, true));
    QVERIFY(ed.Add("VANISHED", 1, false));
    ed.View().ShowList(0);
    // The list was filled before the slot was cleared, so the row still shows but its table entry
    // is gone.
    g_FileTable[FindTableSlot("VANISHED")] = FileTableEntry();  // a row the table lost

    struct Case {
      const char* name;
      bool opens;
      const char* message;
      bool boxChecked;
      bool boxEnabled;
      int rows;
    } cases[] = {
        {"VANISHED", false, nullptr, false, false, 0},
        {"UNHOOKED", false, nullptr, false, false, 0},
        {"NOKEYREAD", false, "This games has no IGF function", false, false, 0},
        {"COMMITTED", true, nullptr, true, false, 3},
        {"RESIZED", true, nullptr, true, false, 0},
        {"QUEUEDHOOK", true, nullptr, true, true, 0},
    };
    // Messages and asked prompts are cleared for each case. The script reads the box and the row
    // count and then rejects, so no case changes the state the next case sees.
    for (const Case& c : cases) {
      ed.prompts->asked.clear();
      ed.Messages().clear();
      bool checked = false, enabled = false;
      int rows = -1;
      ed.prompts->dialogs = {[&](QDialog& dialog) {
        checked = IgfBox(dialog)->isChecked();
        enabled = IgfBox(dialog)->isEnabled();
        rows = CheatList(dialog)->rowCount();
        return int(QDialog::Rejected);
      }};
      ed.DoubleClick(c.name);
      QVERIFY2(ed.DialogOpened() == c.opens, c.name);
      QCOMPARE(ed.Messages(), c.message ? QStringList{c.message} : QStringList());
      if (c.opens) {
        QVERIFY2(checked == c.boxChecked && enabled == c.boxEnabled, c.name);
        QCOMPARE(rows, c.rows);
        // An opened dialog leaves g_szIgfGameName set to the game that was double-clicked.
        QCOMPARE(g_szIgfGameName, std::string(c.name));
      }
    }
    // Another file, and a double click where no row is.
    for (bool onRow : {true, false}) {
      ed.prompts->asked.clear();
      ed.View().ShowList(1);
      if (onRow) {
        ed.DoubleClick("notes");
      } else {
        QTest::mouseDClick(ed.View().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 300));
      }
      QVERIFY(ed.View().GetSelectedNames().size() == (onRow ? 1u : 0u));
      QVERIFY(!ed.DialogOpened());
    }
    QVERIFY(ed.Messages().isEmpty());
    QVERIFY(ed.ProtocolClean());
  }

  void aCommittedGameNeedsTheLinkAndTheGate() {
    EditorFixture ed;
    QVERIFY(ed.ready);
    QVERIFY(ed.Add("COMMITTED", 1, true));
    QVERIFY(StoreRows("COMMITTED", 2));
    QVERIFY(ed.UpdateAll());

    // Without the link flags nothing is read and nothing opens.
    ed.SetLinkFlags(false);
    ed.DoubleClick("COMMITTED");
    QVERIFY(!ed.DialogOpened());
    QCOMPARE(ed.Messages(), QStringList{"Abnormal status!"});
    QCOMPARE(ed.fx.startup.lastCaption, QStringLiteral("Quarn Flash"));
    ed.SetLinkFlags(true);

    // A cable pulled before the monitor saw it: the read fails, nothing opens.
    ed.Messages().clear();
    // The cable is pulled without the monitor noticing, so it is the cheat read that fails, and
    // the message names the game.
    ed.fx.cable.Unplug();
    ed.DoubleClick("COMMITTED");
    QVERIFY(!ed.DialogOpened());
    QCOMPARE(ed.Messages(),
             QStringList{"The link to the GBA was lost while the cheats of COMMITTED were read!"});
    // The cable is plugged back in, the half-sent command is cleared from the log, and the device
    // is reopened, so the later steps and ProtocolClean start from a working link.
    ed.fx.cable.Plug();
    ed.fx.cable.ClearProtocolLog();
    QVERIFY(ed.fx.app->OpenDevice() == 1);

    // While a job holds the cart, a double click opens nothing.
    ed.Messages().clear();
    Latch latch;
    g_latch = &latch;
    // While the backup job blocks on the latch it holds the gate, so the double click opens
    // nothing and shows no message. RunUntil waits until the job has released the gate.
    QVERIFY(ed.Frame().StartJob(kJobBackup, WaitOnLatch, nullptr));
    ed.DoubleClick("COMMITTED");
    QVERIFY(!ed.DialogOpened());
    latch.Open();
    QVERIFY(WindowFixture::RunUntil([&] { return ed.Frame().Gate().IsFree(); }));
    QVERIFY(ed.Messages().isEmpty());

    // The editor holds the gate while its dialog is open.
    bool heldDuringDialog = false;
    // Checked from inside the dialog: the gate's holder is the command for as long as the dialog
    // is open, and it is released once the dialog closes.
    ed.prompts->dialogs = {[&](QDialog&) {
      heldDuringDialog = ed.Frame().Gate().HeldBy() == JobGate::Holder::kCommand;
      return int(QDialog::Rejected);
    }};
    ed.DoubleClick("COMMITTED");
    QVERIFY(ed.DialogOpened());
    QVERIFY(heldDuringDialog);
    QVERIFY(ed.Frame().Gate().IsFree());
  }

  void aDoubleClickOnTheCheckBoxAlsoTogglesIt() {
    EditorFixture ed;
    QVERIFY(ed.ready);
    QVERIFY(ed.Add("QUEUED", 1, true));
    ed.View().SetItemState(0, listex::LVIS_SELECTED, listex::LVIS_SELECTED);
    listex::ListRect box;
    QVERIFY(ed.View().GetStateIconRect(0, box));
    // The double click is aimed at the centre of row 0's state icon, so it toggles the check and
    // opens the editor as well.
    const QPoint at((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, ed.View().viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!ed.View().GetCheck(0));
    QCoreApplication::sendEvent(ed.View().viewport(), &event);
    QVERIFY(ed.DialogOpened());
    QVERIFY(ed.View().GetCheck(0));
  }

  void failuresSaySoAndChangeNothing() {
    EditorFixture ed;
    QVERIFY(ed.ready);
    QVERIFY(ed.Add("ONCART", 1, true));
    QVERIFY(StoreRows("ONCART", 2));
    QVERIFY(ed.UpdateAll());
    QVERIFY(ed.Add("QUEUED", 1, true));
    QVERIFY(ed.Add("PLAIN", 1, false));
    // Each action runs inside the dialog before OK. pull cuts the cable, empty wipes the file
    // table, and fill checks the box and turns every 0xFF page-map entry at a multiple of 64 into
    // 0x00, which leads to "No enough space in cart!". hostile writes a hook count of 17 where Add
    // wrote 1.
    const auto pull = [&](QDialog&) { ed.fx.cable.Unplug(); };
    const auto empty = [&](QDialog&) { g_FileTable.fill(FileTableEntry()); };
    const auto fill = [&](QDialog& dialog) {
      IgfBox(dialog)->setChecked(true);
      for (std::uint32_t page = 64; page < 65536; page += 64) {
        if (g_PageMap[page] == 0xFF) g_PageMap[page] = 0x00;
      }
    };
    const auto hostile = [&](QDialog&) { StoreLe32(FindIgfBuffer("QUEUED") + 2044, 17); };
    struct Case {
      const char* name;
      std::function<void(QDialog&)> during;
      QString message;
      std::function<void(const EngineState&)> undoTestChange;
    } cases[] = {
        {"ONCART", pull, "The link to the GBA was lost: the IGF changes of ONCART were not kept.",
         [&](const EngineState&) {
           ed.fx.cable.Plug();
           ed.fx.cable.ClearProtocolLog();  // the cut left a command half sent
           QVERIFY(ed.fx.app->OpenDevice() == 1);
         }},
        {"QUEUED", empty,
         "The game has changed in the cart list meanwhile: the IGF changes of QUEUED were not "
         "kept.",
         [](const EngineState& before) { g_FileTable = before.table; }},
        {"PLAIN", fill, "No enough space in cart!",
         [](const EngineState& before) { g_PageMap = before.map; }},
        {"QUEUED", hostile,
         "The game's IGF page is damaged: the IGF changes of QUEUED were not kept.",
         [](const EngineState&) { StoreLe32(FindIgfBuffer("QUEUED") + 2044, 1); }},
    };
    // The snapshot is taken before each case. Undoing only the test's own change must bring back
    // exactly that snapshot, so any difference is something the editor left behind.
    for (const Case& c : cases) {
      const EngineState before = EngineState::Take();
      ed.Messages().clear();
      ed.prompts->dialogs = {IgfAnswer(c.during)};
      ed.DoubleClick(c.name);
      QCOMPARE(ed.Messages(), QStringList{c.message});
      // What the failure left, once the test's own change is undone.
      c.undoTestChange(before);
      QVERIFY2(EngineState::Take() == before, c.name);
    }
    QVERIFY(ed.ProtocolClean());
  }

  // Every name of both key tables reaches the entry and every hook block; a text that is no
  // name keeps the keys.
  void keyNamesReachTheEntryAndEveryBlock() {
    EditorFixture ed;
    QVERIFY(ed.ready);
    QVERIFY(ed.Add("KEYS", 3, true));
    auto choose = [&](const char* reset, const char* igf) {
      // The texts are set as edit text, not picked from the list, so the editor must match typed
      // names against the key tables.
      ed.prompts->dialogs = {IgfAnswer([=](QDialog& dialog) {
        ResetKeys(dialog)->setEditText(reset);
        IgfKeys(dialog)->setEditText(igf);
      })};
      ed.DoubleClick("KEYS");
    };
    auto expect = [&](std::uint16_t reset, std::uint16_t igf1, std::uint16_t igf2) {
      const FileTableEntry& e = *FindTableEntryPtr("KEYS");
      QCOMPARE(e.resetMask, reset);
      QCOMPARE(e.igfMask1, igf1);
      QCOMPARE(e.igfMask2, igf2);
      // All three hook blocks of KEYS must carry the same masks as the table entry.
      for (std::uint32_t i = 0; i < 3; ++i) {
        const std::uint8_t* block = FindIgfBuffer("KEYS") + IgfHookBlockOffset(i);
        QCOMPARE(LoadLe16(block + 72), reset);
        QCOMPARE(LoadLe16(block + 80), igf1);
        QCOMPARE(LoadLe16(block + 84), igf2);
      }
    };
    // The IGF table is reused with a modulo. With a shorter IGF table, for example 4 entries
    // against 9 reset entries, i = 5 picks IGF entry 1.
    for (std::size_t i = 0; i < g_ResetKeyTable.size(); ++i) {
      const IgfKeyCombo& igf = g_IgfKeyTable[i % g_IgfKeyTable.size()];
      choose(g_ResetKeyTable[i].name, igf.name);
      expect(g_ResetKeyTable[i].mask, igf.mask1, igf.mask2);
    }
    // Lower-case "r+a+b" and "L+R+B,A " with its trailing space match no name, so the masks from
    // the last loop pass stay: the final reset entry and the IGF entry at (size - 1) modulo the
    // IGF table's size.
    const IgfKeyCombo& last = g_IgfKeyTable[(g_ResetKeyTable.size() - 1) % g_IgfKeyTable.size()];
    choose("r+a+b", "L+R+B,A ");
    expect(g_ResetKeyTable.back().mask, last.mask1, last.mask2);
    QVERIFY(ed.Messages().isEmpty());
  }

  void switchingOffDropsTheRowsAndSaysSo() {
    EditorFixture ed;
    QVERIFY(ed.ready);
    QVERIFY(ed.Add("QUEUED", 2, true));
    // The row added by New while the box is unchecked is dropped on OK. The game is set to OFF
    // with igfState 0, no IGF record is left, and the status bar asks for Update All.
    ed.prompts->dialogs = {IgfAnswer([&](QDialog& dialog) {
                             IgfBox(dialog)->setChecked(false);
                             Press(dialog, "new");
                           }),
                           EntryAnswer("3001000", "1", "BYTE", "Kept?")};
    ed.DoubleClick("QUEUED");
    QCOMPARE(ed.Messages(),
             QStringList{"The IGF function of QUEUED is off: its cheats were not kept."});
    QCOMPARE(ed.View().GetItemText(ed.RowOf("QUEUED"), 4), std::string("OFF"));
    QCOMPARE(FindTableEntryPtr("QUEUED")->igfState, std::uint8_t{0});
    QVERIFY(g_pIgfRecords.empty());
    QCOMPARE(ed.Frame().StatusText(), QStringLiteral("Must Update All to write the IGF changes"));
  }

  // Import refuses a FIFO, or anything but a regular file, before opening it: it returns
  // with a message and the rows stay.
  void importRefusesWhatIsNoRegularFile() {
    EditorFixture ed;
    QVERIFY(ed.ready);
    QVERIFY(ed.Add("GAME", 1, false));
    const FifoGuard fifo(ed.files.filePath("pipe.cht").toStdString());
    QVERIFY(fifo.Made());
    const QString path = QString::fromStdString(fifo.Path());
    // Inside the dialog, New adds "kept" and then Import gets the FIFO's path. The FIFO never
    // being unblocked, and the row surviving, show that Import gave up before opening it.
    ed.prompts->files = {{path}};
    QStringList rows;
    ed.prompts->dialogs = {IgfAnswer([&](QDialog& dialog) {
                             IgfBox(dialog)->setChecked(true);
                             Press(dialog, "new");
                             Press(dialog, "import");
                             for (int r = 0; r < CheatList(dialog)->rowCount(); ++r)
                               rows << CheatList(dialog)->item(r, 1)->text();
                           }),
                           EntryAnswer("3001000", "1", "BYTE", "kept")};
    ed.DoubleClick("GAME");
    QVERIFY(!fifo.Unblocked());
    QCOMPARE(rows, QStringList{"kept"});
    QCOMPARE(ed.Messages(), QStringList{"Cannot read the cheat file " + path + "!"});
  }

  // The description field takes what a cheat row keeps, 15 bytes of whole characters, so
  // after Update All the cart holds exactly what the dialog showed.
  void aDescriptionReachesTheCartAsShown_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // A row keeps 15 bytes of whole UTF-8 characters. 18 ASCII characters become 15. Nine two-byte
    // characters (18 bytes) become 7 (14 bytes, because 8 would need 16). Six three-byte
    // characters become 5 (15 bytes). "HP " plus 7 two-byte characters (17 bytes) becomes "HP "
    // plus 6 (15 bytes).
    QTest::newRow("ascii") << "Infinite Health!!!"
                           << "Infinite Health";
    QTest::newRow("two-byte") << QString(9, QChar(0xE9)) << QString(7, QChar(0xE9));
    QTest::newRow("three-byte") << QString(6, QChar(0x6F22)) << QString(5, QChar(0x6F22));
    QTest::newRow("mixed") << QString("HP ") + QString(7, QChar(0xE9))
                           << QString("HP ") + QString(6, QChar(0xE9));
  }
  void aDescriptionReachesTheCartAsShown() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    EditorFixture ed;
    QVERIFY(ed.ready);
    QVERIFY(ed.Add("GAME", 1, false));
    QString inField;
    ed.prompts->dialogs = {IgfAnswer([](QDialog& dialog) {
                             IgfBox(dialog)->setChecked(true);
                             Press(dialog, "new");
                           }),
                           [&](QDialog& entry) {
                             entry.findChild<QLineEdit*>("address")->setText("3001000");
                             entry.findChild<QLineEdit*>("value")->setText("1");
                             auto* field = entry.findChild<QLineEdit*>("description");
                             // Typing character by character lets the field's own limit act as the
                             // user would meet it.
                             TypeText(field, typed);
                             inField = field->text();
                             entry.accept();
                             return entry.result();
                           }};
    ed.DoubleClick("GAME");
    QCOMPARE(inField, shown);
    QVERIFY(ed.UpdateAll());
    // The first row starts right after the 2048-byte page in the game's IGF area on the cart, so
    // only 2048 + one row is read.
    const FileTableEntry game = ed.NorFileTable()[FindTableSlot("GAME")];
    const Bytes area = ed.ChainData(game.igfPage, 2048 + kCheatEntrySize);
    const CheatEntry row = CheatEntry::Decode(area.data() + 2048);
    QCOMPARE(QString::fromUtf8(row.description.data()), shown);
  }

  // A longer description from a cheat file is shown in the entry dialog as the cart will
  // keep it, and an Edit that leaves it alone gives the cart just that.
  void aLongImportedDescriptionIsShownAsTheCartKeepsIt() {
    EditorFixture ed;
    QVERIFY(ed.ready);
    QVERIFY(ed.Add("GAME", 1, false));
    const QString cht = ed.files.filePath("long.cht");
    // The section name is 23 characters long. The entry dialog shows it cut to "Infinite Health"
    // (15 bytes), and accepting the Edit unchanged stores exactly that.
    WriteBytes(cht, "[Infinite Health Forever]\r\nON=3001000,1\r\n");
    ed.prompts->files = {{cht}};
    QString inField;
    ed.prompts->dialogs = {IgfAnswer([](QDialog& dialog) {
                             IgfBox(dialog)->setChecked(true);
                             Press(dialog, "import");
                             SelectRow(dialog, 0);
                             Press(dialog, "edit");
                           }),
                           [&](QDialog& entry) {
                             inField = entry.findChild<QLineEdit*>("description")->text();
                             entry.accept();
                             return entry.result();
                           }};
    ed.DoubleClick("GAME");
    QCOMPARE(inField, QStringLiteral("Infinite Health"));
    QVERIFY(ed.UpdateAll());
    const FileTableEntry game = ed.NorFileTable()[FindTableSlot("GAME")];
    const Bytes area = ed.ChainData(game.igfPage, 2048 + kCheatEntrySize);
    QCOMPARE(QString::fromUtf8(CheatEntry::Decode(area.data() + 2048).description.data()), inField);
  }

  // The whole way: a game added with IGF off gets hooks, keys and rows in the editor, a second
  // game added with IGF on loses its hooks, Update All writes it all, and the committed game
  // is edited again.
  void editedGamesReachTheCart() {
    EditorFixture ed;
    QVERIFY(ed.ready);
    // The images as an add without IGF prepares them, for the expected bytes.
    QVERIFY(ed.Add("FIRST", 2, false, 11));
    QVERIFY(ed.Add("SECOND", 1, false, 12));
    const ImageBuffer& firstQueued = FindPendingFile("FIRST")->data;
    const Bytes firstPlain(firstQueued.begin(), firstQueued.end());
    const ImageBuffer& secondQueued = FindPendingFile("SECOND")->data;
    const Bytes secondPlain(secondQueued.begin(), secondQueued.end());
    ResetCartEngine();
    ed.Refresh();

    QVERIFY(ed.Add("FIRST", 2, false, 11));
    const QString cht = ed.files.filePath("codes.cht");
    // The ';' puts two codes in one line. "3001000,5" has one value byte, giving BYTE 0x83001000 =
    // 5. "3001004,34,12" has two, low first, giving WORD 0xA3001004 = 0x1234. Only the first row
    // takes the section name; the second gets an empty description.
    WriteBytes(cht, "[GameInfo]\r\nName=First\r\n[Both]\r\nON=3001000,5;3001004,34,12\r\n");
    ed.prompts->files = {{cht}};
    ed.prompts->dialogs = {
        IgfAnswer([&](QDialog& dialog) {
          IgfBox(dialog)->setChecked(true);
          ResetKeys(dialog)->setEditText("SELECT+START+L+R");
          IgfKeys(dialog)->setEditText("L+R+SELECT,START");
          Press(dialog, "new");
          Press(dialog, "new");
          // Import drops the two rows just made by New ("gone", "gone too") and puts the file's
          // two rows in their place. The two later News then make four rows.
          Press(dialog, "import");  // replaces the two rows
          QCOMPARE(CheatList(dialog)->rowCount(), 2);
          Press(dialog, "new");
          Press(dialog, "new");
        }),
        EntryAnswer("1", "1", "BYTE", "gone"),
        EntryAnswer("2", "2", "BYTE", "gone too"),
        EntryAnswer("3001234", "ffffffff", "DWORD", "Inf HP"),
        EntryAnswer("2000010", "3e7", "WORD", "Max Money"),
    };
    ed.DoubleClick("FIRST");
    QVERIFY(ed.Messages().isEmpty());
    QCOMPARE(ed.View().GetItemText(ed.RowOf("FIRST"), 4), std::string("ON"));

    ed.Frame().RunCommand(cmd::kIgf);  // Options > IGF
    // SECOND is added while g_bIgf is 1, so it gets hooks. Unchecking its box in the editor then
    // removes them, which the table entry and the plain image below confirm.
    QCOMPARE(int(g_bIgf), 1);
    QVERIFY(ed.Add("SECOND", 1, true, 12));
    ed.Frame().RunCommand(cmd::kIgf);
    ed.prompts->dialogs = {IgfAnswer([](QDialog& dialog) { IgfBox(dialog)->setChecked(false); })};
    ed.DoubleClick("SECOND");
    QCOMPARE(ed.View().GetItemText(ed.RowOf("SECOND"), 4), std::string("OFF"));
    QVERIFY(ed.UpdateAll());

    // The cart: entries, the IGF area, both images and the page map.
    const IgfKeyMasks keys{0x030C, 0x0304, 0x0308};
    const std::vector<CheatEntry> rows = {
        Cheat("Both", 0x83001000, 5), Cheat("", 0xA3001004, 0x1234),
        Cheat("Inf HP", 0xC3001234, 0xFFFFFFFF), Cheat("Max Money", 0xA2000010, 0x3E7)};
    // Hooks a copy of FIRST's plain image into a fresh 0xFF page with the same keys. The result is
    // the expected hooked image and area page, and the return value 2 is FIRST's hook count.
    Bytes firstHooked = firstPlain;
    Bytes page(2048, 0xFF);
    std::uint32_t used = 0;
    QCOMPARE(int(PatchIgf(firstHooked, static_cast<std::uint32_t>(firstHooked.size()), page, used,
                          keys)),
             2);
    const FileTable nor = ed.NorFileTable();
    const FileTableEntry& first = nor[FindTableSlot("FIRST")];
    const FileTableEntry& second = nor[FindTableSlot("SECOND")];
    QCOMPARE(first.flags, std::uint16_t{0});
    QCOMPARE(first.igfState, std::uint8_t{1});
    // With four rows the area is 2048 + 4 * 24 = 2144 bytes (0x860), so igfDesc must be
    // 0x20000860.
    QCOMPARE(first.igfDesc, (2u << 28) | (2048 + 4 * 24));
    QCOMPARE(first.resetMask, keys.reset);
    QCOMPARE(first.igfMask1, keys.igf1);
    QCOMPARE(first.igfMask2, keys.igf2);
    QCOMPARE(second.igfState, std::uint8_t{0});
    QCOMPARE(second.igfPage, 0u);
    QCOMPARE(second.igfDesc, 0u);
    QVERIFY(ed.ChainData(first.igfPage, 2048 + 4 * 24) == AreaOf(page, rows, keys));
    QVERIFY(ed.ChainData(first.romPage, first.size) ==
            Bytes(firstHooked.begin(), firstHooked.begin() + first.size));
    QVERIFY(ed.ChainData(second.romPage, second.size) ==
            Bytes(secondPlain.begin(), secondPlain.begin() + second.size));
    const Bytes norMap = ed.NorPageMap();
    QVERIFY(std::equal(norMap.begin(), norMap.end(), g_PageMap.begin()));
    // The free count drops by 32 + 2 + 32 pages: two images and one area of two pages.
    QCOMPARE(CountFreePages(), 65536u - 32 - 2 - 32);  // two images, one area of two pages

    // Again on the committed game: what was entered comes back; keys and a row change, and
    // Export writes the rows as a cheat file that Import and Export give back unchanged.
    const QString exported = ed.files.filePath("first.cht");
    const QString again = ed.files.filePath("again.cht");
    QStringList shown;
    bool boxEnabled = true;
    // The first Export writes first.cht, Import reads it back, and the second Export writes
    // again.cht. Equal files show the round trip keeps every row.
    ed.prompts->files = {{exported}, {exported}, {again}};
    ed.prompts->dialogs = {
        IgfAnswer([&](QDialog& dialog) {
          auto& igf = static_cast<CIGFDialog&>(dialog);
          for (const CheatRowText& row : igf.Rows())
            shown << QString::fromStdString(row.description + "|" + row.address + "|" + row.value +
                                            "|" + row.width);
          shown << ResetKeys(dialog)->currentText() << IgfKeys(dialog)->currentText();
          // This is false only when the box is both checked and disabled, as it is for a committed
          // game with IGF on.
          boxEnabled = IgfBox(dialog)->isEnabled() || !IgfBox(dialog)->isChecked();
          Press(dialog, "export");
          Press(dialog, "import");
          Press(dialog, "export");
          ResetKeys(dialog)->setEditText("L+R+A+B");
          IgfKeys(dialog)->setEditText("SELECT+START+B,A");
          SelectRow(dialog, 0);
          Press(dialog, "edit");
        }),
        EntryAnswer("3001000", "7", "BYTE", "Both"),
    };
    ed.DoubleClick("FIRST");
    QCOMPARE(shown, (QStringList{"Both|3001000|5|BYTE", "|3001004|1234|WORD",
                                 "Inf HP|3001234|ffffffff|DWORD", "Max Money|2000010|3e7|WORD",
                                 "SELECT+START+L+R", "L+R+SELECT,START"}));
    QVERIFY(!boxEnabled);
    // The DWORD 0xFFFFFFFF is written as four bytes, "ff,ff,ff,ff". The empty description again
    // becomes "[]".
    QCOMPARE(ReadBytes(exported), std::string("[Both]\r\nON=3001000,5\r\n"
                                              "[]\r\nON=3001004,34,12\r\n"
                                              "[Inf HP]\r\nON=3001234,ff,ff,ff,ff\r\n"
                                              "[Max Money]\r\nON=2000010,e7,3\r\n"));
    QCOMPARE(ReadBytes(again), ReadBytes(exported));
    QCOMPARE(ed.Frame().StatusText(), QStringLiteral("Must Update All to write the IGF changes"));
    QVERIFY(ed.UpdateAll());

    // These masks are the values of "L+R+A+B" and "SELECT+START+B,A". The table check covers reset
    // and igf1, and AreaOf checks all three in each hook block.
    const IgfKeyMasks newKeys{0x0303, 0x000E, 0x000D};
    std::vector<CheatEntry> newRows = rows;
    newRows[0].value = 7;
    const FileTableEntry edited = ed.NorFileTable()[FindTableSlot("FIRST")];
    QCOMPARE(edited.resetMask, newKeys.reset);
    QCOMPARE(edited.igfMask1, newKeys.igf1);
    QVERIFY(ed.ChainData(edited.igfPage, 2048 + 4 * 24) == AreaOf(page, newRows, newKeys));
    // The count is unchanged after the rewrite, so the new area takes as many pages as the old one
    // gave back.
    QCOMPARE(CountFreePages(), 65536u - 32 - 2 - 32);  // the old area's block is free again
    QVERIFY(ed.ProtocolClean());
  }
};

// QTEST_MAIN runs every private slot of IgfEditorTest. The moc include is needed for the Q_OBJECT
// class declared in this file.
QTEST_MAIN(IgfEditorTest)
#include "igf_editor.moc"
