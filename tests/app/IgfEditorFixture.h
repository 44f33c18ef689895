// The program started with a GBA and a cart on its virtual cable, the link flags up as the
// monitor would set them, the cart's tables fetched, and the questions and dialogs answered by
// the test. Adds and Update All go through the engine and the window's job runner.
#pragma once

#include <QTemporaryDir>
#include <QtTest>

#include <random>
#include <string>
#include <vector>

#include "app/NewQuarnApp.h"
#include "app/cartview/NewQuarnView.h"
#include "cart/AddFile.h"
#include "cart/CartLink.h"
#include "cart/IgfRecordsAfterFetch.h"
#include "cart/JobRunner.h"
#include "cart/PendingQueue.h"
#include "cart/UpdateJob.h"
#include "cart/imageprep/LittleEndian.h"
#include "link/OptionFlags.h"
#include "tests/app/IgfDialogHelpers.h"
#include "tests/app/ScriptedPrompts.h"
#include "tests/app/WindowFixture.h"

namespace igf_test {

using Bytes = std::vector<std::uint8_t>;

// A GBA image of random bytes titled `title`, with `keyReads` key reads the hooks can take
// (ldr r1,=0x04000130; ldrh r0,[r1]; orr r0,r1), 4 KB apart.
inline Bytes GameRom(const std::string& title, int keyReads, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes rom(64 * 1024);
  for (auto& b : rom)
    b = static_cast<std::uint8_t>(rng());
  std::fill_n(rom.begin() + 0xA0, 12, 0);
  std::copy(title.begin(), title.end(), rom.begin() + 0xA0);
  const std::uint8_t read[] = {0x01, 0x49, 0x08, 0x88, 0x08, 0x43, 0x30, 0x01, 0x00, 0x04};
  for (int i = 0; i < keyReads; ++i)
    std::copy(std::begin(read), std::end(read), rom.begin() + 0xFFA + i * 0x1000);
  return rom;
}

// A left double click on the row's name, as a user gives it: the first click selects the
// row alone, the second press is the double click.
inline void DoubleClickRow(CNewQuarnView& view, int row) {
  listex::ListRect label;
  view.GetCellRect(row, 0, listex::LVIR_LABEL, label);
  const QPoint at((label.left + label.right) / 2, (label.top + label.bottom) / 2);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

struct EditorFixture {
  WindowFixture fx;
  ScriptedPromptsScope prompts;
  QTemporaryDir files;
  bool ready = false;

  EditorFixture() {
    if (!fx.frame) return;
    fx.cable.StartClient();
    ready = fx.app->OpenDevice() == 1 && fx.app->DetectCart() == 1;
    SetLinkFlags(true);
    g_bIgf = 0;
    Refresh();
    fx.cable.ClearProtocolLog();
  }
  ~EditorFixture() { g_bIgf = 0; }
  EditorFixture(const EditorFixture&) = delete;
  EditorFixture& operator=(const EditorFixture&) = delete;

  CMainFrame& Frame() const { return *fx.frame; }
  CNewQuarnView& View() const { return *fx.frame->CartView(); }
  QStringList& Messages() { return fx.startup.messages; }

  void SetLinkFlags(bool up) {
    fx.app->m_bLinkPresent = up ? 1 : 0;
    fx.app->m_bClientRunning = up ? 1 : 0;
    fx.app->m_bCartFound = up ? 1 : 0;
  }

  // The tables from the cart, as Refresh does, and the games listed.
  void Refresh() {
    FetchFileTable();
    FetchBadBlockMap();
    FetchPageMap();
    DropIgfRecordsAfterFetch();
    View().ShowList(0);
  }

  QString RomFile(const std::string& title, int keyReads, std::uint32_t seed) {
    const QString path = files.filePath(QString::fromStdString(title) + ".gba");
    const Bytes rom = GameRom(title, keyReads, seed);
    WriteBytes(path, std::string(rom.begin(), rom.end()));
    return path;
  }

  bool Add(const std::string& title, int keyReads, bool igf, std::uint32_t seed = 7) {
    g_bIgf = igf ? 1 : 0;
    const int added = AddFileToCart(RomFile(title, keyReads, seed).toStdString());
    g_bIgf = 0;
    View().ShowList(0);
    return added == 1;
  }

  bool UpdateAll() {
    JobOutcome outcome = JobOutcome::kNone;
    Frame().SetJobCompletion([&](const JobSnapshot& ended) { outcome = ended.outcome; });
    if (!Frame().StartJob(kJobUpdate, UpdateCartThread, nullptr)) return false;
    if (!WindowFixture::RunUntil([&] { return Frame().Gate().IsFree(); })) return false;
    Frame().SetJobCompletion({});
    Refresh();
    return outcome == JobOutcome::kDone;
  }

  int RowOf(const std::string& name) const {
    for (int row = 0; row < View().GetItemCount(); ++row) {
      if (View().GetItemText(row, 0) == name) return row;
    }
    return -1;
  }

  void DoubleClick(const std::string& name) { DoubleClickRow(View(), RowOf(name)); }

  // The IGF dialog was run since the prompts were last cleared.
  bool DialogOpened() const {
    for (const ScriptedPrompts::Asked& asked : prompts->asked) {
      if (asked.kind == "dialog" && asked.detail == "CIGFDialog") return true;
    }
    return false;
  }

  // The cart's own file table, read from its NOR.
  FileTable NorFileTable() {
    const Bytes bytes = fx.cable.Cart().ReadNor(0x0E0000, kTableBytes);
    FileTable table;
    DecodeFileTable(bytes.data(), table);
    return table;
  }
  Bytes NorPageMap() { return fx.cable.Cart().ReadNor(0x0C0000, kTableBytes); }

  // `size` bytes of a page chain as the cart holds it.
  Bytes ChainData(std::uint32_t page, std::uint32_t size) {
    Bytes out;
    while (out.size() < size && page < 65536) {
      const Bytes raw = fx.cable.Cart().ReadPage(page);
      const std::size_t take = std::min<std::size_t>(2048, size - out.size());
      out.insert(out.end(), raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(take));
      page = LoadLe32(raw.data() + 2048 + 4);
    }
    return out;
  }

  bool ProtocolClean() const { return fx.cable.ProtocolLog().empty(); }
};

}  // namespace igf_test
