// The whole way through the window's own commands against the virtual cable: a fresh cart
// and a GBA in its BIOS ticked to ready, a file added and written by Update All, read back
// by Refresh, backed up, deleted, and the cart formatted; the sounds in their order.
#include <QtTest>

#include "app/frame/CommandIds.h"
#include "cart/AddFile.h"
#include "cart/CartTables.h"
#include "cart/FileTable.h"
#include "link/WireOrder.h"
#include "res/GbaImages.h"
#include "tests/app/MonitorFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the cart's table through the cable, for comparison with the program's table and for
// lookups by name.
FileTable NorFileTable(quarn::vgba::VirtualCable& cable) {
  const Bytes bytes = cable.Cart().ReadNor(0x0E0000, kTableBytes);
  FileTable table;
  DecodeFileTable(bytes.data(), table);
  return table;
}

// Only used entries are matched, so a free slot whose name bytes are left over is never returned.
const FileTableEntry* Find(const FileTable& table, const std::string& name) {
  for (const FileTableEntry& entry : table) {
    if (entry.IsUsed() && entry.Name() == name) return &entry;
  }
  return nullptr;
}

// The bytes of a page chain on the cart.
Bytes ChainData(quarn::vgba::VirtualCable& cable, std::uint32_t page, std::uint32_t size) {
  // Each page holds 2048 data bytes, and bytes 2052 to 2055 of the raw page give the next page
  // number, low byte first. The walk stops once size bytes are gathered or the link points past
  // page 65535. For 300 × 1024 + 123 = 307323 bytes that is 150 full pages and a last page taking
  // 123 bytes.
  Bytes out;
  while (out.size() < size && page < 65536) {
    const Bytes raw = cable.Cart().ReadPage(page);
    const std::size_t take = std::min<std::size_t>(2048, size - out.size());
    out.insert(out.end(), raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(take));
    page = raw[2052] | (raw[2053] << 8) | (raw[2054] << 16) |
           (static_cast<std::uint32_t>(raw[2055]) << 24);
  }
  return out;
}

// The loader image is put into wire order first, since that is the order its bytes sit in on the
// NOR.
bool LoaderOnCart(quarn::vgba::VirtualCable& cable) {
  const auto image = CartLoaderImage();
  Bytes host(image.begin(), image.end());
  ToWireOrderBuffer(host.data(), host.size());
  return cable.Cart().ReadNor(0, static_cast<std::uint32_t>(host.size())) == host;
}

}  // namespace

class MonitorEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void theSoundsAreBuiltIn() {
    // Each built-in sound must open from the resources and carry a RIFF/WAVE header with more than
    // 1000 bytes.
    for (const char* name : {"done.wav", "dead.wav", "tick.wav", "Global.wav"}) {
      QFile sound(QStringLiteral(":/sounds/") + QLatin1String(name));
      QVERIFY2(sound.open(QIODevice::ReadOnly), name);
      const QByteArray bytes = sound.readAll();
      QVERIFY(bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE" && bytes.size() > 1000);
    }
  }

  void aFileGoesOnTheCartAndBackAndTheCartIsFormatted() {
    MonitorFixture fx;
    QVERIFY(fx.frame);
    auto& cable = fx.window.cable;

    QVERIFY(fx.TickToReady());
    QVERIFY(fx.frame->isVisible());
    QVERIFY(cable.ClientRunning());
    QVERIFY(LoaderOnCart(cable));
    // The byte just past the 76800-byte logo is still erased, while the logo itself holds data.
    QCOMPARE(cable.Cart().NorByte(0x080000 + 76800), std::uint8_t{0xFF});
    QVERIFY(cable.Cart().NorByte(0x080000) != 0xFF || cable.Cart().NorByte(0x080001) != 0xFF);
    QCOMPARE(fx.List().GetItemCount(), 0);
    // The ready sound plays once and nothing else does.
    QCOMPARE(fx.sounds, QStringList{"Global.wav"});

    const Bytes notes = MonitorFixture::Pattern(300 * 1024 + 123, 7);
    QCOMPARE(AddFileToCart(fx.MakeFile("notes.txt", notes)), 1);
    QVERIFY(fx.Run(cmd::kUpdateAll));
    const FileTable written = NorFileTable(cable);
    const FileTableEntry* entry = Find(written, "notes");
    QVERIFY(entry != nullptr);
    QCOMPARE(entry->flags, kKindOther);
    QCOMPARE(entry->size, static_cast<std::uint32_t>(notes.size()));
    QVERIFY(ChainData(cable, entry->romPage, entry->size) == notes);
    // Update All leaves a restore file pending.
    QVERIFY(fx.App().IsRestorePending() != 0);

    QVERIFY(fx.Run(cmd::kRefresh));
    // Nothing is waiting, so Refresh asks nothing before reading the table back.
    QVERIFY(fx.prompts->asked.isEmpty());
    const FileTableEntry* read = FindTableEntryPtr("notes");
    QVERIFY(read != nullptr);
    QVERIFY(*read == *entry);

    fx.List().ShowList(1);
    fx.Check({"notes"});
    const std::string target = (fx.Folder() / "notes-copy.txt").string();
    fx.prompts->files.push_back({QString::fromStdString(target)});
    QVERIFY(fx.Run(cmd::kFolderBackup));
    QCOMPARE(fx.prompts->asked.last().text, QStringLiteral("Game Backup As..."));
    QVERIFY(fx.prompts->asked.last().detail.endsWith("notes.txt"));
    QVERIFY(MonitorFixture::ReadFile(target) == notes);
    QCOMPARE(fx.frame->StatusText(), QStringLiteral("Backup finished!"));

    fx.List().ShowList(1);
    fx.Check({"notes"});
    QVERIFY(fx.Run(cmd::kFileDelete));
    QVERIFY(Find(NorFileTable(cable), "notes") == nullptr);
    const Bytes map = cable.Cart().ReadNor(0x0C0000, kTableBytes);
    // The map has one byte per page, indexed by page number; the deleted file's first page reads
    // 0xFF again, which is free.
    QCOMPARE(map[entry->romPage], std::uint8_t{0xFF});
    QVERIFY(fx.frame->StatusText().startsWith("Total:1024Mb"));

    fx.prompts->okCancel.push_back(true);
    QVERIFY(fx.Run(cmd::kFormat));
    // The 0x40000 bytes from 0x0C0000 take in the map, the table at 0x0E0000 and the space after
    // them, and all of it must be erased.
    const Bytes tables = cable.Cart().ReadNor(0x0C0000, 0x40000);
    QVERIFY(std::all_of(tables.begin(), tables.end(), [](auto b) { return b == 0xFF; }));
    const Bytes page = cable.Cart().ReadPage(entry->romPage);
    QVERIFY(std::all_of(page.begin(), page.end(), [](auto b) { return b == 0xFF; }));
    QVERIFY(LoaderOnCart(cable));
    QCOMPARE(fx.List().GetItemCount(), 0);
    QCOMPARE(fx.frame->MenuMode(), 2);
    // The sounds come in order: ready, Update All, backup, delete, format.
    QCOMPARE(fx.sounds,
             (QStringList{"Global.wav", "done.wav", "done.wav", "dead.wav", "done.wav"}));
    QVERIFY(!fx.tray->IsAnimating());
    QVERIFY(fx.window.startup.messages.isEmpty());
    QCOMPARE(cable.ProtocolLog(), std::vector<std::string>{});
  }
};

QTEST_MAIN(MonitorEndToEndTest)
#include "monitor_end_to_end.moc"
