// The IGF dialog and the cheat-entry dialog on their own: rows made, edited and deleted,
// what OK leaves in the cheat table, the key boxes, and Import and Export with their files.
#include <QTemporaryDir>
#include <QtTest>

#include "app/dialogs/IgfDialogState.h"
#include "cart/CartEngine.h"
#include "cart/CartFolders.h"
#include "cart/CheatEntry.h"
#include "link/UserMessages.h"
#include "tests/app/IgfDialogHelpers.h"
#include "tests/app/ScriptedPrompts.h"

using namespace igf_test;

namespace {

// Copies only the description's bytes into the fixed-size description array and leaves the
// terminator to the default-constructed entry, so every description passed here is shorter than
// that array.
CheatEntry Entry(const std::string& description, std::uint32_t address, std::uint32_t value) {
  CheatEntry e;
  std::copy(description.begin(), description.end(), e.description.begin());
  e.address = address;
  e.value = value;
  return e;
}

// An absent item counts as an empty string, so the list always has one entry per row. For example,
// the index column (0) yields "" for each row, because no item is ever set there.
QStringList Column(QDialog& dialog, int column) {
  QStringList texts;
  for (int r = 0; r < CheatList(dialog)->rowCount(); ++r) {
    const QTableWidgetItem* item = CheatList(dialog)->item(r, column);
    texts << (item ? item->text() : QString());
  }
  return texts;
}

// Keeps the combo box's own order, so a comparison also checks how the dialog sorted its choices.
QStringList Items(QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i)
    items << box->itemText(i);
  return items;
}

}  // namespace

// Each slot starts from the state set in init, so slots do not depend on the order they run in.
// messages collects the text of every message box shown during a slot.
class IgfDialogTest : public QObject {
  Q_OBJECT

  QStringList messages;
  // One folder for the whole test object. init makes it the default directory, so file prompts
  // open here and the files a slot writes stay out of the real file system.
  QTemporaryDir folder;

  QString Path(const QString& name) const { return folder.filePath(name); }

 private slots:
  // QtTest calls this before every slot. It clears the engine, key masks, committed flag and game
  // name, because the dialog builds its rows and boxes from these globals.
  void init() {
    messages.clear();
    // Only the text is kept; the second argument is dropped, so tests compare message texts alone.
    quarn::SetMessageBoxHandler([this](const std::string& text, const std::string&) {
      messages << QString::fromStdString(text);
    });
    ResetCartEngine();
    g_IgfKeyMasks = IgfKeyMasks{};
    g_bEditingCommitted = false;
    g_szIgfGameName = "GAME";
    g_szDefaultDir.Set(QFile::encodeName(folder.path()).toStdString());
  }
  // Removes the handler so that no message box raised after a slot ends is added to messages.
  void cleanup() { quarn::SetMessageBoxHandler({}); }

  void newEditAndDelThenOk() {
    ScriptedPromptsScope prompts;
    CIGFDialog dialog;
    dialog.OnInitDialog();
    // The answers are used in order: the two News take the first two, and the later Edit takes the
    // third, which changes row 1's value from 3e7 to 3e8.
    prompts->dialogs = {EntryAnswer("3001234", "ffffffff", "DWORD", "Inf HP"),
                        EntryAnswer("2000010", "3e7", "WORD", "Max Money"),
                        EntryAnswer("2000010", "3e8", "WORD", "Max Money")};
    Press(dialog, "new");
    Press(dialog, "new");
    QCOMPARE(Column(dialog, 1), (QStringList{"Inf HP", "Max Money"}));
    QCOMPARE(Column(dialog, 0), (QStringList{"", ""}));  // the index column stays empty

    // Edit and Del want a selected row.
    CheatList(dialog)->clearSelection();
    Press(dialog, "edit");
    Press(dialog, "del");
    // Both Edit and Del refuse without a selection and show the same message, and neither opens
    // the entry dialog.
    QCOMPARE(messages, (QStringList{"No item was selected!", "No item was selected!"}));
    SelectRow(dialog, 1);
    Press(dialog, "edit");
    QCOMPARE(Column(dialog, 3), (QStringList{"ffffffff", "3e8"}));
    // The prompt recorded last is the entry dialog that Edit opened, identified by its class name.
    const ScriptedPrompts::Asked& asked = prompts->asked.back();
    QCOMPARE(asked.text, QStringLiteral("Dialog"));
    QCOMPARE(asked.detail, QStringLiteral("CIGFParaDialog"));

    IgfBox(dialog)->setChecked(true);
    ResetKeys(dialog)->setEditText("L+R+A");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The width is stored in the top nibble of the address. "3001234" as DWORD becomes 0xC3001234,
    // and "2000010" as WORD becomes 0xA2000010. BYTE uses 8, as the 0x83001234 row shown as BYTE
    // in openingShowsRowsAndKeys confirms.
    QCOMPARE(g_nCheatCount, 2u);
    QCOMPARE(g_CheatTable[0].address, 0xC3001234u);
    QCOMPARE(g_CheatTable[0].value, 0xFFFFFFFFu);
    QCOMPARE(g_CheatTable[1].address, 0xA2000010u);
    QCOMPARE(g_CheatTable[1].value, 0x3E8u);
    // accept stores the check box and the reset key text in members that the caller reads after
    // the dialog closes.
    QVERIFY(dialog.m_bIgfFunction);
    QCOMPARE(dialog.m_strResetKeys, QStringLiteral("L+R+A"));

    // The list can still be edited after accept: Del on row 0 leaves only "Max Money".
    SelectRow(dialog, 0);
    Press(dialog, "del");
    QCOMPARE(Column(dialog, 1), (QStringList{"Max Money"}));
  }

  void theEntryDialogOffersTheWidthsSorted() {
    ScriptedPromptsScope prompts;
    CIGFDialog dialog;
    dialog.OnInitDialog();
    QStringList widths;
    prompts->dialogs = {[&](QDialog& entry) {
      widths = Items(entry.findChild<QComboBox*>("width"));
      return int(QDialog::Rejected);
    }};
    Press(dialog, "new");
    // The widths are sorted by text, so WORD comes after DWORD.
    QCOMPARE(widths, (QStringList{"BYTE", "DWORD", "WORD"}));
    QCOMPARE(CheatList(dialog)->rowCount(), 0);  // Cancel adds nothing
  }

  // The masks are turned back into names: reset 0x030C shows as "SELECT+START+L+R", and the pair
  // 0x0304/0x0308 shows as "L+R+SELECT,START". Both key lists come sorted by text.
  void openingShowsRowsAndKeys() {
    g_CheatTable[0] = Entry("Inf HP", 0x83001234, 0xFF);
    g_CheatTable[1] = Entry("Odd", 0xE3001000, 1);
    g_nCheatCount = 2;
    g_IgfKeyMasks.reset = 0x030C;
    g_IgfKeyMasks.igf1 = 0x0304;
    g_IgfKeyMasks.igf2 = 0x0308;
    // A committed game with the IGF function on shows the box checked but disabled.
    g_bEditingCommitted = true;
    CIGFDialog dialog;
    dialog.m_bIgfFunction = true;
    dialog.OnInitDialog();
    QVERIFY(IgfBox(dialog)->isChecked());
    QVERIFY(!IgfBox(dialog)->isEnabled());  // a game on the cart keeps its hooks
    QCOMPARE(ResetKeys(dialog)->currentText(), QStringLiteral("SELECT+START+L+R"));
    QCOMPARE(IgfKeys(dialog)->currentText(), QStringLiteral("L+R+SELECT,START"));
    QCOMPARE(Items(ResetKeys(dialog)),
             (QStringList{"L+A+B", "L+R+A", "L+R+A+B", "L+R+B", "R+A+B", "SELECT+A+B",
                          "SELECT+START+A+B", "SELECT+START+L+R", "START+A+B"}));
    QCOMPARE(Items(IgfKeys(dialog)),
             (QStringList{"L+R+B,A", "L+R+SELECT,START", "SELECT+START+B,A", "SELECT+START+L,R"}));
    QCOMPARE(Column(dialog, 1), (QStringList{"Inf HP", "Odd"}));
    // The address column drops the width nibble (0x83001234 shows as "3001234"). The value is
    // lower-case hex without padding (0xFF shows as "ff"). A nibble of E matches no width and
    // shows as "Unknow".
    QCOMPARE(Column(dialog, 2), (QStringList{"3001234", "3001000"}));
    QCOMPARE(Column(dialog, 3), (QStringList{"ff", "1"}));
    QCOMPARE(Column(dialog, 4), (QStringList{"BYTE", "Unknow"}));
    QCOMPARE(CheatList(dialog)->item(0, 1)->textAlignment(), int(Qt::AlignCenter));

    // The next opening: another game's rows, its box enabled.
    g_nCheatCount = 0;
    g_bEditingCommitted = false;
    dialog.m_bIgfFunction = false;
    dialog.OnInitDialog();
    QCOMPARE(CheatList(dialog)->rowCount(), 0);
    QVERIFY(IgfBox(dialog)->isEnabled());
    QVERIFY(!IgfBox(dialog)->isChecked());
  }

  // A description from a cheat file that is not UTF-8 keeps its bytes through an Edit that
  // leaves it alone; a typed one is taken as typed.
  void descriptionBytesSurviveAnEdit() {
    ScriptedPromptsScope prompts;
    // The first section name is written as raw bytes that are not UTF-8, so the test can check
    // they come back unchanged.
    WriteBytes(Path("gbk.cht"), "[\xBD\xF0\xC7\xAE]\r\nON=2000000,9\r\n[Two]\r\nON=2000004,1\r\n");
    CIGFDialog dialog;
    dialog.OnInitDialog();
    prompts->files = {{Path("gbk.cht")}};
    Press(dialog, "import");
    // The first Edit changes only the value, to "63" in hex. The second Edit replaces the
    // description by typing a new one.
    prompts->dialogs = {[](QDialog& entry) {
                          entry.findChild<QLineEdit*>("value")->setText("63");
                          entry.accept();
                          return entry.result();
                        },
                        EntryAnswer("2000004", "1", "BYTE", "Renamed")};
    SelectRow(dialog, 0);
    Press(dialog, "edit");
    SelectRow(dialog, 1);
    Press(dialog, "edit");
    dialog.accept();
    // The untouched description keeps its exact bytes, while the value "63" is read as hex, 0x63.
    QCOMPARE(std::string(g_CheatTable[0].description.data()), std::string("\xBD\xF0\xC7\xAE"));
    QCOMPARE(g_CheatTable[0].value, 0x63u);
    QCOMPARE(std::string(g_CheatTable[1].description.data()), std::string("Renamed"));
  }

  void newIsRefusedWhenTheListIsFull() {
    ScriptedPromptsScope prompts;
    // The table is already full, so New must refuse before it asks anything. The 20480 rows listed
    // show that kCheatTableRows is 20480, the number in the message.
    g_nCheatCount = kCheatTableRows;
    CIGFDialog dialog;
    dialog.OnInitDialog();
    Press(dialog, "new");
    QVERIFY(prompts->asked.isEmpty());
    QCOMPARE(messages, QStringList{"The cheat list holds at most 20480 rows!"});
    QCOMPARE(CheatList(dialog)->rowCount(), 20480);
  }

  // ---- Import ----

  void importReplacesTheRowsAndReportsWhereItStopped() {
    ScriptedPromptsScope prompts;
    g_CheatTable[0] = Entry("Old", 0x83001234, 1);
    g_nCheatCount = 1;
    CIGFDialog dialog;
    dialog.OnInitDialog();
    const QString good = Path("good.cht");
    WriteBytes(good, "[GameInfo]\r\nName=Test\r\n[Inf HP]\r\nON=3001234,ff\r\n");
    // "ON=" plus 1021 digits makes a line of exactly 1024 characters, the first length that is
    // refused. So the import keeps section A's row and never reaches C.
    WriteBytes(Path("long.cht"),
               "[A]\r\nON=3001000,1\r\nON=" + std::string(1021, '1') + "\r\n[C]\r\nON=1,1\r\n");
    std::string many = "[All]\r\n";
    // There are 20481 rows in one section, one more than the table holds.
    for (int i = 0; i < 20481; ++i)
      many += "ON=" + std::to_string(3000000 + i) + ",1\r\n";
    WriteBytes(Path("many.cht"), many);

    // The three answers are: a cancelled prompt, a path that does not exist, and the folder
    // itself. Cancelling is silent, so only two messages come, and the old row stays each time.
    prompts->files = {{}, {Path("missing.cht")}, {folder.path()}};
    Press(dialog, "import");  // cancelled
    Press(dialog, "import");  // cannot be opened
    Press(dialog, "import");  // a folder cannot be read
    QCOMPARE(Column(dialog, 1), QStringList{"Old"});
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages[0].startsWith("Cannot read the cheat file "));
    QCOMPARE(prompts->asked[0].kind, QStringLiteral("open"));
    // The open prompt starts in g_szDefaultDir, which init set to the temporary folder.
    QCOMPARE(prompts->asked[0].detail, folder.path());

    prompts->files = {{good}, {good}};
    Press(dialog, "import");
    // The second import of the same file still gives a single row. Import replaces the rows rather
    // than appending, and the [GameInfo] section makes no row. The value ff gives BYTE.
    Press(dialog, "import");  // each import reads its file from the start
    QCOMPARE(Column(dialog, 1), QStringList{"Inf HP"});
    QCOMPARE(Column(dialog, 4), QStringList{"BYTE"});

    messages.clear();
    prompts->files = {{Path("long.cht")}, {Path("many.cht")}};
    Press(dialog, "import");
    QCOMPARE(Column(dialog, 1), QStringList{"A"});  // the rows before the long line stay
    Press(dialog, "import");
    QCOMPARE(CheatList(dialog)->rowCount(), 20480);
    QCOMPARE(messages,
             (QStringList{"The cheat file has a line of 1024 or more characters: the import "
                          "stopped there.",
                          "The cheat list holds at most 20480 rows: the import stopped there."}));
  }

  // ---- Export ----

  void exportWritesTheRowsThroughTheSaveDialog() {
    ScriptedPromptsScope prompts;
    // Each of '/', ':' and '*' is replaced by '_' in the suggested file name, giving "A_B_C_.cht".
    g_szIgfGameName = "A/B:C*";
    CIGFDialog dialog;
    dialog.OnInitDialog();
    // With no rows, Export returns before any file dialog, so nothing is recorded in asked.
    Press(dialog, "export");  // no rows: no file dialog
    QVERIFY(prompts->asked.isEmpty());

    prompts->dialogs = {EntryAnswer("2000010", "3e7", "WORD", "Max Money")};
    Press(dialog, "new");
    const QString target = Path("out.cht");
    WriteBytes(target, "old contents");
    // The empty first answer is the declined replacement and leaves the old file as it is. The
    // second answer writes the file.
    prompts->files = {{}, {target}};
    Press(dialog, "export");  // the user declines to replace the file
    QCOMPARE(ReadBytes(target), std::string("old contents"));
    const ScriptedPrompts::Asked& asked = prompts->asked.back();
    QCOMPARE(asked.kind, QStringLiteral("save"));
    QCOMPARE(asked.caption, QStringLiteral("IGF Export As"));
    QCOMPARE(asked.detail, folder.filePath("A_B_C_.cht"));
    Press(dialog, "export");  // and accepts
    // The address is written without its width nibble, then the value bytes low first, as many as
    // the width has. For WORD 0x3E7 this gives "e7,3".
    QCOMPARE(ReadBytes(target), std::string("[Max Money]\r\nON=2000010,e7,3\r\n"));
    QVERIFY(messages.isEmpty());
  }

  void exportThatCannotWriteSaysSo() {
    ScriptedPromptsScope prompts;
    g_CheatTable[0] = Entry("Max Money", 0xA2000010, 0x3E7);
    g_nCheatCount = 1;
    CIGFDialog dialog;
    dialog.OnInitDialog();
    const QString missingFolder = Path("no/such/folder/out.cht");
    // One path lies in folders that do not exist, and the other names a folder. Both writes fail
    // with a message, no file is created, and the folder remains a folder.
    prompts->files = {{missingFolder}, {folder.path()}};
    Press(dialog, "export");
    Press(dialog, "export");  // a folder's name
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages[0].startsWith("Cannot write the cheat file "));
    QVERIFY(!QFile::exists(missingFolder));
    QVERIFY(QFileInfo(folder.path()).isDir());
  }

  void exportThenImportGivesTheSameBytes() {
    ScriptedPromptsScope prompts;
    g_CheatTable[0] = Entry("Max Money", 0xA2000010, 0x3E7);
    // An empty description is exported as "[]". The DWORD 0x12345678 is written as "78,56,34,12",
    // low byte first.
    g_CheatTable[1] = Entry("", 0xC3001234, 0x12345678);
    g_CheatTable[2] = Entry("Key", 0x83007FF0, 9);
    g_nCheatCount = 3;
    CIGFDialog dialog;
    dialog.OnInitDialog();
    // The first export writes first.cht, the import reads it back, and the second export writes
    // second.cht. Equal bytes mean Import loses nothing that Export writes.
    prompts->files = {{Path("first.cht")}, {Path("first.cht")}, {Path("second.cht")}};
    Press(dialog, "export");
    Press(dialog, "import");
    Press(dialog, "export");
    QCOMPARE(ReadBytes(Path("second.cht")), ReadBytes(Path("first.cht")));
    QCOMPARE(ReadBytes(Path("first.cht")),
             std::string("[Max Money]\r\nON=2000010,e7,3\r\n[]\r\nON=3001234,78,56,34,12\r\n"
                         "[Key]\r\nON=3007ff0,9\r\n"));
  }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(IgfDialogTest)
#include "igf_dialog.moc"
