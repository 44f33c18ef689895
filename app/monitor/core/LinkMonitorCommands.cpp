// The link work of the quick cart commands. Each holds the cart while the worker does it,
// shows what it does, and says when it failed; a lost link grays the menus until the next
// ping has shown whether the GBA still answers.
#include "app/monitor/core/CartMaintenance.h"
#include "app/monitor/core/LinkMonitor.h"
#include "app/monitor/core/PendingChanges.h"
#include "cart/CartLink.h"
#include "cart/PageAllocator.h"

void LinkMonitor::UpdateLoader() {
  // Without all link flags the flow ends at once, with no text.
  RequestFlow([this] {
    if (!m_link.AllLinkFlags()) return EndFlow();
    // The menus stay gray until EndCartCommand gives back state 2, unless the link was lost.
    m_host.SetMenuState(0);
    m_host.SetStatusText("Updating loader...");
    Step([this] { return WriteLoader(m_link) ? "" : "the cart took only part of the loader"; },
         [this](const StepEnd& end) {
           // With an empty done text, success clears the status line.
           EndCartCommand("Update Loader", end, "");
           EndFlow();
         });
  });
}

void LinkMonitor::UpdateLogo(const ScreenPicture& picture) {
  // The picture is copied now, since the flow may start only after the caller's object is gone;
  // the flow and the work share the copy.
  auto copy = std::make_shared<ScreenPicture>(picture);
  RequestFlow([this, copy] {
    if (!m_link.AllLinkFlags()) return EndFlow();
    m_host.SetMenuState(0);
    m_host.SetStatusText("Updating Logo...");
    Step([this, copy] { return WriteLogo(m_link, *copy) ? "" : "the cart took only part of it"; },
         [this](const StepEnd& end) {
           EndCartCommand("Update Logo", end, "Update Logo OK!");
           EndFlow();
         });
  });
}

// No link-flag check and no menu change; exceptions from work become failures through Step, and
// success shows nothing.
void LinkMonitor::QuietCommand(const std::string& command, std::function<void()> work) {
  RequestFlow([this, command, work] {
    Step(
        [work] {
          work();
          return std::string();
        },
        [this, command](const StepEnd& end) {
          if (!end.Ok()) CommandFailed(command, end);
          EndFlow();
        });
  });
}

void LinkMonitor::ShowLinkerLogo(const ScreenPicture& picture) {
  auto copy = std::make_shared<ScreenPicture>(picture);
  QuietCommand("Update Linker Logo", [this, copy] { ShowOnScreen(m_link, *copy); });
}

void LinkMonitor::ResetGba() {
  QuietCommand("Reset GBA", [this] { ResetGbaClient(m_link); });
}

void LinkMonitor::RebuildBadBlockMap() {
  RequestFlow([this] {
    if (!m_link.AllLinkFlags()) return EndFlow();
    // The work fills this map and the continuation copies it out.
    auto map = std::make_shared<BadBlockMap>();
    Step(
        [this, map] {
          // The probe result is kept in memory only if the write then succeeds.
          ProbeBadBlocks(m_link, *map);
          return WriteBadBlockMap(m_link, *map) ? "" : "the cart took only part of the map";
        },
        [this, map](const StepEnd& end) {
          // The map in memory changes only once the cart holds the new one.
          if (end.Ok()) {
            g_BadBlockMap = *map;
          } else {
            CommandFailed("Bad-block map rebuild", end);
          }
          EndFlow();
        });
  });
}

void LinkMonitor::Restore(const PageMap& pageMap, const FileTable& table,
                          std::function<void(bool)> then) {
  auto map = std::make_shared<PageMap>(pageMap);
  auto entries = std::make_shared<FileTable>(table);
  // Committed at once, before the flow waits for the cart, even if the restore later fails or
  // never runs.
  CommitEntries(*entries);
  RequestFlow([this, map, entries, then] {
    if (!m_link.AllLinkFlags()) {
      EndFlow();
      return then(false);
    }
    m_host.SetMenuState(0);
    m_host.SetStatusText("Restoring...");
    Step(
        [map, entries] {
          WriteTablesToNor(*map, *entries);
          return std::string();
        },
        [this, map, entries, then](const StepEnd& end) {
          // On failure the tables in memory stay as they were.
          if (!end.Ok()) {
            EndCartCommand("Restore System", end, "");
            EndFlow();
            return then(false);
          }
          g_PageMap = *map;
          g_FileTable = *entries;
          DropPendingChanges();
          m_bTablesCut = false;
          m_host.ShowList(0);
          m_host.SetStatusText(FreeSpaceText(m_link.m_nNandSize));
          m_host.SetMenuState(2);
          // The cart is released before the caller learns the result.
          EndFlow();
          then(true);
        });
  });
}
