// A table write that did not finish: after a cable pulled at each step of Update All's and
// Delete's table write, the next refresh says so, the commands that would write over the
// cart's files wait, and Restore System brings back the tables with every file's data; a
// yes to the question lets the user go on with the cart as listed instead. Completed jobs,
// a format and a cart never written give no message.
#include <QtTest>

#include "app/frame/CommandIds.h"
#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "cart/PendingQueue.h"
#include "cart/TableAgreement.h"
#include "tests/app/MonitorFixture.h"
#include "tests/cart/CartOnCable.h"

namespace {

using cart_test::CommandAt;
using cart_test::Journal;

constexpr std::uint32_t kEraseNor = 0x6223;
constexpr std::uint32_t kWriteQuarter = 0x40006221;  // WriteNor of 16 KB
constexpr std::uint32_t kPageMapNor = 0x080C0000;
constexpr std::uint32_t kFileTableNor = 0x080E0000;
constexpr std::uint32_t kCommandAndParameter = 8;

const QString kUnfinished = QStringLiteral(
    "The cart's file list was not written completely. Use Tools > Restore System to bring back "
    "the files of the last update.");

const QString kLostInWrite = QStringLiteral(
    "The link to the GBA was lost while the cart's tables were being written. Reconnect the "
    "GBA; once the cart has been read again the program will offer Tools > Restore System.");

const std::vector<std::uint8_t> kFirst = MonitorFixture::Pattern(150 * 1024, 1);
const std::vector<std::uint8_t> kSecond = MonitorFixture::Pattern(90 * 1024, 2);

// The steps of a table write, as the points right after each begins.
struct Cuts {
  std::uint64_t tableErased;  // the file table's sector erased, nothing else yet
  std::uint64_t mapErased;    // both sectors erased
  std::uint64_t mapPartly;    // the page map's first quarter written
  std::uint64_t tablePartly;  // the page map whole, the file table's first quarter written
};

Cuts CutsOf(const Journal& journal) {
  return {CommandAt(journal, kEraseNor, kFileTableNor) + kCommandAndParameter,
          CommandAt(journal, kEraseNor, kPageMapNor) + kCommandAndParameter,
          CommandAt(journal, kWriteQuarter, kPageMapNor + 0x4000),
          CommandAt(journal, kWriteQuarter, kFileTableNor + 0x4000)};
}

std::vector<std::uint64_t> AllOf(const Cuts& c) {
  return {c.tableErased, c.mapErased, c.mapPartly, c.tablePartly};
}

// A cart with "first" committed and, by the job under test, "second" on its way.
enum class Job { kUpdateAll, kDelete };

// `filler` small files go first, so that the file table reaches past its first quarter
// (256 entries) and a table write cut after that quarter leaves entries missing.
bool Prepare(MonitorFixture& fx, Job job, int filler = 0) {
  if (!fx.TickToReady()) return false;
  for (int i = 0; i < filler; ++i) {
    const std::string name = "n" + std::to_string(1000 + i) + ".txt";
    if (AddFileToCart(fx.MakeFile(name, MonitorFixture::Pattern(100, 100 + i))) != 1) return false;
  }
  if (AddFileToCart(fx.MakeFile("first.bin", kFirst)) != 1) return false;
  if (AddFileToCart(fx.MakeFile("second.bin", kSecond)) != 1) return false;
  if (!fx.Run(cmd::kUpdateAll) || !g_pPendingFiles.empty()) return false;
  if (job == Job::kUpdateAll) {
    // The job under test deletes nothing and adds a third file.
    return AddFileToCart(fx.MakeFile("third.bin", MonitorFixture::Pattern(40 * 1024, 3))) == 1;
  }
  fx.List().ShowList(1);
  fx.Check({"second"});
  return true;
}

// The job under test, its bytes counted from fresh counters after a ping.
bool RunJob(MonitorFixture& fx, Job job) {
  fx.App().Sync();
  fx.window.cable.ResetCounters();
  return fx.Run(job == Job::kUpdateAll ? cmd::kUpdateAll : cmd::kFileDelete);
}

Journal JournalOf(Job job, int filler) {
  MonitorFixture fx;
  if (!Prepare(fx, job, filler)) return {};
  fx.window.cable.SetCommandJournal(true);
  RunJob(fx, job);
  Journal journal = fx.window.cable.CommandJournal();
  fx.window.cable.SetCommandJournal(false);
  return journal;
}

// The cart's file table as the NOR holds it.
FileTable NorTable(MonitorFixture& fx) {
  const auto bytes = fx.window.cable.Cart().ReadNor(0x0E0000, kTableBytes);
  FileTable table;
  DecodeFileTable(bytes.data(), table);
  return table;
}

// The committed entry of that name on the cart, and its data as the NAND holds it.
std::vector<std::uint8_t> CartData(MonitorFixture& fx, const std::string& name) {
  for (const FileTableEntry& e : NorTable(fx)) {
    if (!e.IsUsed() || e.Name() != name || e.IsPending()) continue;
    std::vector<std::uint8_t> out;
    std::uint32_t page = e.romPage;
    while (out.size() < e.size && page < kNandPages) {
      const auto raw = fx.window.cable.Cart().ReadPage(page);
      const std::size_t take = std::min<std::size_t>(kPageDataSize, e.size - out.size());
      out.insert(out.end(), raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(take));
      page = raw[kPageDataSize + 4] | (raw[kPageDataSize + 5] << 8) |
             (raw[kPageDataSize + 6] << 16) |
             (static_cast<std::uint32_t>(raw[kPageDataSize + 7]) << 24);
    }
    return out;
  }
  return {};
}

// The job under test cut at `cut`, the cable back and the tables read again.
bool CutAndRefresh(MonitorFixture& fx, Job job, std::uint64_t cut, int filler = 0) {
  if (!Prepare(fx, job, filler)) return false;
  fx.App().Sync();
  fx.window.cable.ResetCounters();
  fx.window.cable.FaultAfterBytes(cut, cart_test::Fault::kPull);
  fx.frame->RunCommand(job == Job::kUpdateAll ? cmd::kUpdateAll : cmd::kFileDelete);
  if (!fx.Settle()) return false;
  fx.window.cable.Plug();
  fx.window.cable.ClearProtocolLog();  // the pull cut a transfer in half
  if (!fx.Tick()) return false;
  fx.prompts->okCancel.push_back(true);  // the refresh may ask to drop what waits
  return fx.Run(cmd::kRefresh);
}

}  // namespace

class MonitorTableWriteTest : public QObject {
  Q_OBJECT

 private slots:
  void aCutTableWriteIsToldAndRestored_data() {
    QTest::addColumn<int>("job");
    QTest::addColumn<int>("step");
    const char* const steps[] = {"file table erased", "page map erased", "page map partly written",
                                 "file table partly written"};
    for (int job : {0, 1}) {
      for (int step = 0; step < 4; ++step) {
        QTest::addRow("%s, %s", job == 0 ? "Update All" : "Delete", steps[step]) << job << step;
      }
    }
  }
  void aCutTableWriteIsToldAndRestored() {
    QFETCH(int, job);
    QFETCH(int, step);
    const Job kind = static_cast<Job>(job);
    // A file table cut after its first quarter differs only when it reaches past it.
    const int filler = step == 3 ? 300 : 0;
    const Journal journal = JournalOf(kind, filler);
    QVERIFY(!journal.empty());
    const std::uint64_t cut = AllOf(CutsOf(journal))[static_cast<std::size_t>(step)];
    QVERIFY(cut != cart_test::kNoOffset);

    MonitorFixture fx;
    QVERIFY(CutAndRefresh(fx, kind, cut, filler));
    QVERIFY(fx.App().IsRestorePending());
    QCOMPARE(fx.window.startup.messages.count(kUnfinished), 1);

    // The commands that would write over the files wait: a "no" keeps everything as it is.
    const int askedFirst = fx.prompts->asked.size();
    QVERIFY(fx.Run(cmd::kFileAdd));
    QCOMPARE(fx.prompts->asked.size(), askedFirst + 1);  // the question, no file dialog
    QCOMPARE(fx.prompts->asked.last().kind, QStringLiteral("yesno"));
    QCOMPARE(AddFileToCart(fx.MakeFile("fourth.bin", MonitorFixture::Pattern(8000, 4))), 1);
    const int asked = fx.prompts->asked.size();
    QVERIFY(fx.Run(cmd::kUpdateAll));
    QCOMPARE(fx.prompts->asked.size(), asked + 1);
    QCOMPARE(fx.prompts->asked.last().kind, QStringLiteral("yesno"));
    QVERIFY(!g_pPendingFiles.empty());  // nothing was written
    QVERIFY(fx.App().IsRestorePending());
    QVERIFY(fx.frame->Action(cmd::kRestoreSystem)->isEnabled());

    // A second refresh of the same tables says nothing more.
    fx.prompts->okCancel.push_back(true);
    QVERIFY(fx.Run(cmd::kRefresh));
    QCOMPARE(fx.window.startup.messages.count(kUnfinished), 1);

    // Restore System brings back the tables the cut job was writing, every file intact.
    fx.prompts->okCancel.push_back(true);
    QVERIFY(fx.Run(cmd::kRestoreSystem));
    QCOMPARE(CartData(fx, "first"), kFirst);
    if (kind == Job::kUpdateAll) {
      QCOMPARE(CartData(fx, "second"), kSecond);
      QVERIFY(!CartData(fx, "third").empty());
    } else {
      QVERIFY(CartData(fx, "second").empty());  // the delete's tables, as it meant them
    }
    QVERIFY(WindowFixture::RunUntil([&] { return fx.frame->IsCommandEnabled(cmd::kUpdateAll); }));
    QCOMPARE(AddFileToCart(fx.MakeFile("fifth.bin", MonitorFixture::Pattern(9000, 5))), 1);
    const int askedBefore = fx.prompts->asked.size();
    QVERIFY(fx.Run(cmd::kUpdateAll));
    QCOMPARE(fx.prompts->asked.size(), askedBefore);  // no question any more
    QCOMPARE(CartData(fx, "fifth"), MonitorFixture::Pattern(9000, 5));
    QCOMPARE(CartData(fx, "first"), kFirst);
  }

  // A cut inside the file table's first entry leaves its name written and every field after
  // it 0xFF: the entry is not listed, the restore offer says so, and the restore brings
  // every file back.
  void aHalfWrittenEntryIsNotListed() {
    constexpr std::uint64_t kMagicFlagsAndName = 28;
    const Journal journal = JournalOf(Job::kUpdateAll, 0);
    const std::uint64_t cut = CommandAt(journal, kWriteQuarter, kFileTableNor) +
                              kCommandAndParameter + kMagicFlagsAndName;
    MonitorFixture fx;
    QVERIFY(CutAndRefresh(fx, Job::kUpdateAll, cut));
    QCOMPARE(NorTable(fx)[0].Name(), std::string("first"));
    QCOMPARE(NorTable(fx)[0].size, 0xFFFFFFFFu);

    QVERIFY(!IsNameInTable("first"));
    for (int kind : {0, 1}) {
      fx.List().ShowList(kind);
      QCOMPARE(fx.List().GetItemCount(), 0);
    }
    QCOMPARE(fx.window.startup.messages,
             (QStringList{kLostInWrite,
                          kUnfinished + QStringLiteral("\n\nDamaged entries not listed: 1.")}));

    QVERIFY(fx.Run(cmd::kRestoreSystem));
    QCOMPARE(CartData(fx, "first"), kFirst);
    QCOMPARE(CartData(fx, "second"), kSecond);
    QCOMPARE(CartData(fx, "third"), MonitorFixture::Pattern(40 * 1024, 3));
  }

  // A GBA that goes silent in the table write: the window says the link was lost in the
  // write, to reconnect, and that the restore will be offered; it says nothing was dropped
  // while nothing was read. Once the GBA is back the restore is offered and brings back the
  // file of the cut Update All.
  void aLinkLostInTheTableWriteIsSaidAsSuch() {
    const Cuts cuts = CutsOf(JournalOf(Job::kUpdateAll, 0));
    MonitorFixture fx;
    QVERIFY(Prepare(fx, Job::kUpdateAll));
    auto& cable = fx.window.cable;
    fx.App().Sync();
    cable.ResetCounters();
    cable.FaultAfterBytes(cuts.mapPartly, cart_test::Fault::kGbaSilent);
    fx.frame->RunCommand(cmd::kUpdateAll);
    QVERIFY(fx.Settle());
    for (int tick = 0; tick < 4; ++tick)
      QVERIFY(fx.Tick());  // the pings and the uploads meet a silent GBA
    QCOMPARE(fx.window.startup.messages, QStringList{kLostInWrite});

    cable.SetGbaSilent(false);  // switched off and on
    cable.ResetToBios();
    cable.ClearProtocolLog();
    QVERIFY(fx.TickToReady());
    QCOMPARE(fx.window.startup.messages, (QStringList{kLostInWrite, kUnfinished}));
    QVERIFY(fx.Run(cmd::kRestoreSystem));
    QCOMPARE(CartData(fx, "first"), kFirst);
    QCOMPARE(CartData(fx, "second"), kSecond);
    QCOMPARE(CartData(fx, "third"), MonitorFixture::Pattern(40 * 1024, 3));
  }

  // Files waiting in the queue when the GBA goes silent are dropped, and said to be, only
  // once the cart's tables have been read again.
  void waitingFilesGoOnlyWhenTheTablesAreRead() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    QCOMPARE(AddFileToCart(fx.MakeFile("waiting.bin", MonitorFixture::Pattern(3000, 8))), 1);
    auto& cable = fx.window.cable;
    cable.SetGbaSilent(true);
    for (int tick = 0; tick < 4; ++tick)
      QVERIFY(fx.Tick());
    QVERIFY(fx.window.startup.messages.isEmpty());
    QCOMPARE(g_pPendingFiles.size(), std::size_t{1});

    cable.SetGbaSilent(false);
    cable.ResetToBios();
    cable.ClearProtocolLog();
    QVERIFY(fx.TickToReady());
    QCOMPARE(fx.window.startup.messages,
             QStringList{"1 file(s) waiting for Update All were dropped: the cart's tables were "
                         "read again."});
    QVERIFY(g_pPendingFiles.empty());
  }

  // A cable pulled in Update All's table write and put back while the GBA keeps its client:
  // the next ping that answers reads the cart again, so the restore is offered before the
  // user can queue more work. A file added after that, when the table is taken as listed,
  // is said to be dropped when a later upload reads the cart again.
  void theCartIsReadAgainOnceTheClientAnswers_data() {
    QTest::addColumn<int>("step");
    QTest::newRow("file table erased") << 0;
    QTest::newRow("file table partly written") << 3;
  }
  void theCartIsReadAgainOnceTheClientAnswers() {
    QFETCH(int, step);
    const int filler = step == 3 ? 300 : 0;
    const Cuts cuts = CutsOf(JournalOf(Job::kUpdateAll, filler));
    MonitorFixture fx;
    QVERIFY(Prepare(fx, Job::kUpdateAll, filler));
    auto& cable = fx.window.cable;
    fx.App().Sync();
    cable.ResetCounters();
    cable.FaultAfterBytes(AllOf(cuts)[static_cast<std::size_t>(step)], cart_test::Fault::kPull);
    fx.frame->RunCommand(cmd::kUpdateAll);
    QVERIFY(fx.Settle());
    cable.Plug();
    cable.ClearProtocolLog();
    QVERIFY(fx.Tick());
    QCOMPARE(fx.window.startup.messages, (QStringList{kLostInWrite, kUnfinished}));
    QVERIFY(fx.frame->IsCommandEnabled(cmd::kRestoreSystem));

    fx.prompts->yesNo.push_back(true);  // go on with the cart as listed
    fx.prompts->files.push_back({QString::fromStdString(
        fx.MakeFile("fourth.bin", MonitorFixture::Pattern(8000, 4)))});
    QVERIFY(fx.Run(cmd::kFileAdd));
    QVERIFY(IsNameInTable("fourth"));
    cable.ResetToBios();  // the GBA switched off and on
    QVERIFY(fx.TickToReady());
    QCOMPARE(fx.window.startup.messages.last(),
             QStringLiteral("1 file(s) waiting for Update All were dropped: the cart's tables "
                            "were read again."));
  }

  // A delete whose table write the GBA's reset cut short leaves the files waiting for Update
  // All out of the tables it writes, and so out of the restore file: when the upload reads the
  // cart again, they are said to be dropped.
  void filesWaitingThroughACutDeleteAreSaidToBeDropped() {
    const Journal journal = JournalOf(Job::kDelete, 0);
    const std::uint64_t cut = CutsOf(journal).mapPartly;
    MonitorFixture fx;
    QVERIFY(Prepare(fx, Job::kDelete));
    QCOMPARE(AddFileToCart(fx.MakeFile("queued.bin", MonitorFixture::Pattern(5000, 9))), 1);
    auto& cable = fx.window.cable;
    fx.App().Sync();
    cable.ResetCounters();
    cable.FaultAfterBytes(cut, cart_test::Fault::kGbaReset);
    fx.frame->RunCommand(cmd::kFileDelete);
    QVERIFY(fx.Settle());
    cable.ClearProtocolLog();
    QVERIFY(fx.TickToReady());
    QVERIFY(!IsNameInTable("queued"));
    QVERIFY(fx.window.startup.messages.contains(
        QStringLiteral("1 file(s) waiting for Update All were dropped: the cart's tables were "
                       "read again.")));
  }

  void aYesGoesOnWithTheCartAsListed() {
    const Cuts cuts = CutsOf(JournalOf(Job::kUpdateAll, 0));
    MonitorFixture fx;
    QVERIFY(CutAndRefresh(fx, Job::kUpdateAll, cuts.tableErased));
    QCOMPARE(fx.window.startup.messages.count(kUnfinished), 1);
    QCOMPARE(AddFileToCart(fx.MakeFile("fourth.bin", MonitorFixture::Pattern(8000, 4))), 1);
    fx.prompts->yesNo.push_back(true);
    QVERIFY(fx.Run(cmd::kUpdateAll));
    QVERIFY(g_pPendingFiles.empty());
    QCOMPARE(CartData(fx, "fourth"), MonitorFixture::Pattern(8000, 4));
    // The Update All that went on wrote a restore file of its own: it is the cart's now.
    fx.prompts->okCancel.push_back(true);
    QVERIFY(fx.Run(cmd::kRefresh));
    QCOMPARE(fx.window.startup.messages.count(kUnfinished), 1);
  }

  void committedFilesOverAFreeMapAreTold() {
    MonitorFixture fx;
    QVERIFY(Prepare(fx, Job::kDelete));
    fx.App().ClearRestorePending();  // the cart was written by another program
    // What an older program's table write left when cut after its first erase.
    fx.window.cable.Cart().SetNor(0x0C0000, std::vector<std::uint8_t>(kTableBytes, 0xFF));
    QVERIFY(fx.Run(cmd::kRefresh));
    QCOMPARE(fx.window.startup.messages, QStringList{QString(kTablesIncompleteMessage)});
    // The pages of the committed files stay used: a new file goes elsewhere.
    QCOMPARE(AddFileToCart(fx.MakeFile("new.bin", MonitorFixture::Pattern(70000, 7))), 1);
    QVERIFY(fx.Run(cmd::kUpdateAll));
    QCOMPARE(CartData(fx, "first"), kFirst);
    QCOMPARE(CartData(fx, "second"), kSecond);
    QCOMPARE(CartData(fx, "new"), MonitorFixture::Pattern(70000, 7));
  }

  void completedJobsAFormatAndANewCartSayNothing() {
    MonitorFixture fx;
    QVERIFY(Prepare(fx, Job::kDelete));  // a new cart, then a completed Update All
    QVERIFY(fx.Run(cmd::kFileDelete));
    QVERIFY(fx.Run(cmd::kRefresh));
    fx.prompts->okCancel.push_back(true);  // "format?"
    QVERIFY(fx.Run(cmd::kFormat));
    QVERIFY(!fx.App().IsRestorePending());
    QVERIFY(fx.Run(cmd::kRefresh));
    QVERIFY(fx.window.startup.messages.isEmpty());
    QVERIFY(fx.prompts->asked.size() == 1);  // only the format's question
  }
};

QTEST_MAIN(MonitorTableWriteTest)
#include "monitor_table_write.moc"
