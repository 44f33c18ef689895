// The refresh: the cart's loader checked (and written when missing), then its three tables
// read into memory and listed. The Refresh command, a newly found cart and the ends of
// Update All and Format all read the cart through here, and only here.
#include <algorithm>

#include "app/monitor/core/CartMaintenance.h"
#include "app/monitor/core/DefaultLogo.h"
#include "app/monitor/core/LinkMonitor.h"
#include "app/monitor/core/PendingChanges.h"
#include "cart/CartLink.h"
#include "cart/PageAllocator.h"
#include "cart/TableAgreement.h"

namespace {

const char* const kLoaderQuestion =
    "Current Loader version does not match current Wizard,Update it?";

std::string WriteLoaderWork(CNewQuarnLink& link) {
  return WriteLoader(link) ? std::string() : "the cart took only part of the loader";
}

std::string WriteLogoWork(CNewQuarnLink& link, const ScreenPicture& picture) {
  return WriteLogo(link, picture) ? std::string() : "the cart took only part of the logo";
}

}  // namespace

void LinkMonitor::Refresh(RefreshCause cause, std::function<void(bool)> then) {
  RequestFlow([this, cause, then] { RefreshSteps(cause, then); });
}

void LinkMonitor::RefreshSteps(RefreshCause cause, std::function<void(bool)> then) {
  m_host.SetMenuState(0);
  m_host.SetStatusText("");
  if (!m_link.AllLinkFlags()) {
    EndFlow();
    if (then) then(false);
    return;
  }
  m_host.SetStatusText("Refreshing cart...");
  auto head = std::make_shared<LoaderHead>();
  Step(
      [this, head] {
        *head = ReadLoaderHead(m_link);
        return std::string();
      },
      [this, cause, then, head](const StepEnd& end) {
        if (!end.Ok()) {
          RefreshFailed(end, then);
        } else if (!head->read) {
          FetchTables(cause, then);  // two reads disagreed: the loader is left as it is
        } else {
          AfterLoaderHead(cause, then, head->present, head->version);
        }
      });
}

void LinkMonitor::AfterLoaderHead(RefreshCause cause, std::function<void(bool)> then, bool present,
                                  std::uint8_t version) {
  const bool writeLoader =
      !present || (version != kLoaderVersion && m_host.AskOkCancel(kLoaderQuestion, "Holmvik"));
  if (!writeLoader) {
    FetchTables(cause, then);
    return;
  }
  // A cart without a loader gets the default logo too.
  Step(
      [this, present] {
        std::string failure = WriteLoaderWork(m_link);
        if (failure.empty() && !present) {
          ScreenPicture logo;
          if (!DefaultLogoPicture(logo)) return std::string("the default logo cannot be read");
          failure = WriteLogoWork(m_link, logo);
        }
        return failure;
      },
      [this, cause, then](const StepEnd& end) {
        if (end.Ok()) {
          FetchTables(cause, then);
        } else {
          RefreshFailed(end, then);
        }
      });
}

void LinkMonitor::FetchTables(RefreshCause cause, std::function<void(bool)> then) {
  // The changes counted when an upload cleared the tables include every one waiting now.
  const std::size_t pending = std::max(ChangesTheNextReadDrops(), m_nClearedChanges);
  auto replaced = std::make_shared<bool>(false);
  auto agreed = std::make_shared<bool>(true);
  auto damaged = std::make_shared<std::size_t>(0);
  Step(
      [this, replaced, agreed, damaged] {
        PostStatus("Getting tables.");
        *damaged = FetchFileTable();
        *replaced = true;
        PostStatus("Getting tables..");
        FetchBadBlockMap();
        PostStatus("Getting tables...");
        *agreed = FetchPageMap() == TableAgreement::kAgree;
        PostStatus("Getting tables.");
        return std::string();
      },
      [this, cause, then, pending, replaced, agreed, damaged](const StepEnd& end) {
        // The waiting changes belong to the table that was just replaced.
        const bool dropped = *replaced && pending != 0;
        if (*replaced) DropPendingChanges();
        if (*replaced) {
          m_nClearedChanges = 0;
          m_bTablesCut = false;
        }
        if (!end.Ok()) {
          if (*replaced) m_host.ShowList(0);
          RefreshFailed(end, then);
        } else {
          m_host.ShowList(0);
          m_host.SetStatusText(FreeSpaceText(m_link.m_nNandSize));
          m_host.SetMenuState(2);
          CheckFetchedTables(*agreed, *damaged);
          EndFlow();
          if (then) then(true);
        }
        if (dropped && cause != RefreshCause::kCommand) {
          m_host.ShowMessage(DroppedPendingText(pending), "Quarn Flash");
        }
      });
}

std::size_t LinkMonitor::ChangesTheNextReadDrops() const {
  // After a cut table write the restore file holds what the cut job was writing, and the
  // restore brings that back; whatever else waits goes with the replaced tables.
  return m_bTablesCut ? CountPendingChangesOutsideRestoreFile() : CountPendingChanges();
}

void LinkMonitor::RefreshFailed(const StepEnd& end, std::function<void(bool)> then) {
  EndCartCommand("Refresh", end, "");
  EndFlow();
  if (then) then(false);
}
