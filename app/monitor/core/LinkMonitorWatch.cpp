// Step 3 of the tick, the link watch: the cable, then the GBA client, then the cart. The
// link calls run on the worker; what they found is applied on the window thread.
#include <algorithm>

#include "app/monitor/core/CartMaintenance.h"
#include "app/monitor/core/LinkMonitor.h"
#include "app/monitor/core/PendingChanges.h"
#include "cart/CartTables.h"
#include "link/LoaderSignals.h"

struct LinkMonitor::CheckReport {
  bool ping = false;    // the client was to be pinged
  bool detect = false;  // and the cart identified
  int open = 0;
  int synced = 0;
  int detected = 0;
};

void LinkMonitor::CheckLink() {
  auto report = std::make_shared<CheckReport>();
  report->ping = m_link.m_bClientRunning != 0 && !m_bClientSettling;
  report->detect = report->ping && m_link.m_bCartFound == 0;
  Step(
      [this, report] {
        report->open = m_link.OpenDevice();
        if (report->open != 0 && report->ping) {
          report->synced = m_link.TrySync();
          if (report->synced != 0 && report->detect) report->detected = m_link.DetectCart();
        }
        return std::string();
      },
      [this, report](const StepEnd&) { ApplyCheck(*report); });
}

void LinkMonitor::ApplyCheck(const CheckReport& report) {
  if (report.open == 0) {
    NoLink();
    EndFlow();
    return;
  }
  m_host.SetTrayLink(true);
  m_link.m_bLinkPresent = 1;
  if (!m_bWindowShown) {
    m_host.ShowWindow();
    m_host.PlaySound(MonitorHost::Sound::kGlobal);
    m_bWindowShown = true;
  }
  if (m_link.m_bClientRunning != 0) {
    WatchClient(report);
  } else if (g_bLoaderNeeded == 0) {
    ClientAnnounced();
  } else {
    StartClientUpload();
  }
}

void LinkMonitor::NoLink() {
  m_host.SetTrayLink(false);
  if (m_bWindowShown) {
    m_host.HideWindow();
    m_bWindowShown = false;
    m_host.PlaySound(MonitorHost::Sound::kTick);
  }
  m_link.m_bLinkPresent = 0;
  m_link.m_bClientRunning = 0;
  m_link.m_bCartFound = 0;
  m_bRecheck = false;
  m_host.SetStatusText("GBA Line is not connected!");
  m_host.SetMenuState(0);
}

void LinkMonitor::WatchClient(const CheckReport& report) {
  if (m_bClientSettling) {
    if (++m_nSettleTicks >= 2) {
      m_bClientSettling = false;
      m_nSettleTicks = 0;
    }
  } else if (report.synced == 0) {
    // One failed ping is enough: the next tick uploads the client again.
    m_link.m_bClientRunning = 0;
    m_link.m_bCartFound = 0;
    m_bRecheck = false;
    m_host.SetMenuState(0);
  } else if (m_link.m_bCartFound == 0) {
    if (report.detected != 0) {
      CartDetected();
      return;
    }
    m_host.SetStatusText("Quarn Cart not found");
    m_host.SetMenuState(1);
    m_host.EnableOriginalCartItems();
  } else if (m_bRecheck) {
    m_bRecheck = false;
    if (m_bTablesCut) {
      // The cart's tables are not what the program holds: they are read again before the
      // menus come back, and the restore is offered when they need it.
      RefreshSteps(RefreshCause::kCartFound, {});
      return;
    }
    m_host.SetMenuState(2);
  }
  EndFlow();
}

void LinkMonitor::CartDetected() {
  m_link.m_bCartFound = 1;
  m_bRecheck = false;
  m_host.SetStatusText("Quarn 1G Cart found");
  m_host.SetMenuState(0);
  RefreshSteps(RefreshCause::kCartFound, {});
}

void LinkMonitor::ClientAnnounced() {
  m_host.SetStatusText("GBA Connected!");
  m_link.m_bClientRunning = 1;
  g_bLoaderNeeded = 1;  // the next connection uploads again
  m_bClientSettling = true;
  m_nSettleTicks = 0;
  // The splash picture from the program folder; without one the GBA screen stays as it is.
  Step(
      [this] {
        ScreenPicture picture;
        if (LoadScreenBitmap(SplashPicturePath(), picture) == PictureError::kNone) {
          ShowOnScreen(m_link, picture);
        }
        return std::string();
      },
      [this](const StepEnd&) { EndFlow(); });
}

void LinkMonitor::StartClientUpload() {
  m_host.SetMenuState(0);
  // The tables are cleared until the cart is read anew once the client runs. What waits for
  // Update All goes, and is said to, only when the tables have really been read; it is
  // counted now, as the cleared table holds part of it.
  m_nClearedChanges = std::max(m_nClearedChanges, ChangesTheNextReadDrops());
  g_FileTable.fill(FileTableEntry());
  g_PageMap.fill(kPageFree);
  m_host.ShowList(0);
  ReleaseFlow();
  m_host.StartUpload();
  PumpWaiting();
}
