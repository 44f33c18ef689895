// A started program with its cart ready, for the tests of the cart list's commands: the
// virtual cable's client running, the cable opened and the cart identified, the three link
// flags set and the cart commands enabled (as the monitor leaves them), every question and
// dialog answered by the test, a private default folder for the PC files, and TMPDIR in a
// private folder so that extraction folders can be seen to go away.
#pragma once

#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/cartview/NewQuarnView.h"
#include "app/frame/CommandIds.h"
#include "app/monitor/FrameMonitor.h"
#include "cart/AddFile.h"
#include "cart/CartFolders.h"
#include "cart/CartLink.h"
#include "cart/FileTable.h"
#include "cart/UpdateJob.h"
#include "tests/app/ScriptedPrompts.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/TestImages.h"

namespace cartwindow {

using testimages::Bytes;

// Sets TMPDIR for its lifetime.
class TmpDirScope {
 public:
  explicit TmpDirScope(const QString& path)
      : m_old(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR")) {
    qputenv("TMPDIR", path.toLocal8Bit());
  }
  ~TmpDirScope() {
    if (m_had) {
      qputenv("TMPDIR", m_old);
    } else {
      qunsetenv("TMPDIR");
    }
  }
  TmpDirScope(const TmpDirScope&) = delete;
  TmpDirScope& operator=(const TmpDirScope&) = delete;

 private:
  QByteArray m_old;
  bool m_had;
};

constexpr std::uint32_t kDigestPages = 128 * 64;

// Scripted answers whose file dialogs first run a step of the test (the cable going while
// the dialog is open, say).
class HookedPrompts : public ScriptedPrompts {
 public:
  std::function<void()> whileOpen;

  QStringList OpenFileNames(const QString& caption, const QString& folder,
                            const QString& filter) override {
    RunWhileOpen();
    return ScriptedPrompts::OpenFileNames(caption, folder, filter);
  }
  QString OpenFileName(const QString& caption, const QString& folder,
                       const QString& filter) override {
    RunWhileOpen();
    return ScriptedPrompts::OpenFileName(caption, folder, filter);
  }
  QString SaveFileName(const QString& caption, const QString& suggested,
                       const QString& filter) override {
    RunWhileOpen();
    return ScriptedPrompts::SaveFileName(caption, suggested, filter);
  }

 private:
  void RunWhileOpen() {
    if (whileOpen) whileOpen();
  }
};

// Puts HookedPrompts in place for the life of this object.
class HookedPromptsScope {
 public:
  HookedPromptsScope() {
    auto prompts = std::make_unique<HookedPrompts>();
    m_prompts = prompts.get();
    ReplacePrompts(std::move(prompts));
  }
  ~HookedPromptsScope() { ReplacePrompts(nullptr); }
  HookedPromptsScope(const HookedPromptsScope&) = delete;
  HookedPromptsScope& operator=(const HookedPromptsScope&) = delete;
  HookedPrompts& operator*() const { return *m_prompts; }

 private:
  HookedPrompts* m_prompts;
};

// Drags a local file over the window and drops it there, as the desktop does.
inline void DropOnWindow(CMainFrame& frame, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&frame, &enter);
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&frame, &drop);
}

struct CartWindow {
  QTemporaryDir files;  // the default folder, where the PC files lie
  WindowFixture fx;
  HookedPromptsScope prompts;
  QTemporaryDir tmp;  // TMPDIR once the program has started
  TmpDirScope tmpScope{tmp.path()};

  CartWindow() {
    if (!fx.frame) return;
    fx.cable.StartClient();
    CNewQuarnApp& app = *fx.app;
    app.OpenDevice();
    app.DetectCart();
    app.m_bLinkPresent = 1;
    app.m_bClientRunning = 1;
    app.m_bCartFound = 1;
    fx.frame->SetMenuState(2);
    g_szDefaultDir.Set(files.path().toStdString());
    fx.cable.ClearProtocolLog();
  }

  bool Ready() const { return fx.frame != nullptr && fx.app->m_nNandSize.load() != 0; }
  CMainFrame& Frame() const { return *fx.frame; }
  CNewQuarnView& View() const { return *fx.frame->CartView(); }
  QStringList& Messages() { return fx.startup.messages; }
  HookedPrompts& Prompted() { return *prompts; }

  // A PC file in the default folder; its full path.
  QString File(const QString& name, const Bytes& bytes) const {
    const QString path = files.filePath(name);
    testimages::WriteFile(path.toStdString(), bytes);
    return path;
  }
  QString Game(const QString& file, const testimages::GameSpec& spec) const {
    return File(file, testimages::MakeGame(spec));
  }

  // Update All through its command; true once the monitor has finished it well.
  bool UpdateAll() {
    fx.frame->RunCommand(cmd::kUpdateAll);
    return Settle() && fx.frame->Runner().Outcome() == JobOutcome::kDone;
  }

  // Refresh through its command: the tables read back from the cart and the games listed.
  void Refresh() {
    fx.frame->RunCommand(cmd::kRefresh);
    Settle();
  }

  // Waits until no job, link work or upload holds the cart.
  bool Settle() const {
    return WindowFixture::RunUntil(
        [this] {
          return fx.frame->Monitor().Monitor().Idle() && fx.frame->Gate().IsFree() &&
                 !fx.frame->Runner().Joinable();
        },
        60000);
  }

  // Puts the files on the cart as committed entries: added, written by Update All, and the
  // tables read back. True when all of that went well.
  bool Commit(const QStringList& paths) {
    for (const QString& path : paths) {
      if (AddFileToCart(path.toStdString()) != 1) return false;
    }
    if (!UpdateAll()) return false;
    Refresh();
    return true;
  }

  FileTable NorFileTable() {
    const Bytes bytes = fx.cable.Cart().ReadNor(0x0E0000, kTableBytes);
    FileTable table;
    DecodeFileTable(bytes.data(), table);
    return table;
  }

  // The bytes of a page chain on the cart, `size` of them.
  Bytes ChainData(std::uint32_t first, std::uint32_t size) {
    Bytes out;
    std::uint32_t page = first;
    while (out.size() < size && page < 65536) {
      const Bytes bytes = fx.cable.Cart().ReadPage(page);
      const std::size_t take = std::min<std::size_t>(2048, size - out.size());
      out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
      const std::uint8_t* next = bytes.data() + 2048 + 4;
      page =
          static_cast<std::uint32_t>(next[0] | (next[1] << 8) | (next[2] << 16) | (next[3] << 24));
    }
    return out;
  }

  // The data bytes of a save area: `pages` pages from `first`.
  Bytes PagesData(std::uint32_t first, std::uint32_t pages) {
    Bytes out;
    for (std::uint32_t page = first; page < first + pages; ++page) {
      const Bytes bytes = fx.cable.Cart().ReadPage(page);
      out.insert(out.end(), bytes.begin(), bytes.begin() + 2048);
    }
    return out;
  }

  // A digest of the cart (NOR, SRAM, and every page with its spare of the NAND blocks that
  // the tests' files take: the allocator gives out the lowest free blocks), to show that a
  // refused command left it as it was.
  std::uint64_t CartDigest() {
    std::uint64_t hash = 0;
    const auto add = [&hash](const Bytes& bytes) {
      const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      hash = hash * 1099511628211ull + std::hash<std::string_view>()(view);
    };
    quarn::vgba::VirtualCart& cart = fx.cable.Cart();
    add(cart.ReadNor(0, quarn::vgba::VirtualCart::kNorSize));
    add(cart.ReadSram(0, quarn::vgba::VirtualCart::kSramSize));
    for (std::uint32_t page = 0; page < kDigestPages; ++page)
      add(cart.ReadPage(page));
    return hash;
  }

  // Ticks the check boxes (or selects) the rows of these names, nothing else.
  void Check(const std::vector<std::string>& names) {
    for (int row = 0; row < View().GetItemCount(); ++row) {
      const std::string text = View().GetItemText(row, 0);
      View().SetCheck(row, std::find(names.begin(), names.end(), text) != names.end());
    }
  }
  void Select(const std::vector<std::string>& names) {
    View().clearSelection();
    for (const std::string& name : names)
      View().SelectByName(name);
  }

  // A status line that reports success.
  bool SaidOk() const {
    const QString status = fx.frame->StatusText();
    return status.contains(QLatin1String("OK"), Qt::CaseInsensitive);
  }
};

}  // namespace cartwindow
