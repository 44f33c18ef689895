// The ends of the program (File Exit, tray Exit, closing the window) and the tray's Restore.
#include <QApplication>
#include <QCursor>
#include <QTimer>

#include "app/NewQuarnApp.h"
#include "app/frame/MainFrame.h"
#include "app/frame/TrayIcon.h"
#include "app/monitor/FrameMonitor.h"
#include "link/UserMessages.h"

namespace {

// How long Exit waits for the upload thread to notice the dropped link flag, and then for
// the monitor's link work to end.
constexpr int kUploadWaitMs = 10000;

}  // namespace

void CMainFrame::ExitProgram() {
  if (m_bExiting) return;
  const JobGate::Holder holder = m_gate.HeldBy();
  if (holder == JobGate::Holder::kJob || holder == JobGate::Holder::kCommand) {
    // A job stopped while it writes the cart's tables would leave them half written.
    ShowMessageBox("The cart is busy. Exit when the job has finished.", "Quarn Flash");
    return;
  }
  m_bExiting = true;
  // Before anything closes: a floating bar is a window of its own, hidden once the program
  // quits.
  SaveBarLayout();
  m_routes.Clear();  // what waited for the link check is not done any more
  m_timer->stop();
  m_tray->Remove();
  m_app.m_bLinkPresent = 0;
  const bool linkWork = !m_monitor->Stop(0);  // no new link work from here on
  if (UploadRunning() || linkWork) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetStatusText(QStringLiteral("Closing the link to the GBA..."));
    WaitForUpload(kUploadWaitMs);
    m_monitor->Stop(kUploadWaitMs);
    QApplication::restoreOverrideCursor();
  }
  QCoreApplication::quit();
}

void CMainFrame::OnAppExit() {
  ExitProgram();
}

void CMainFrame::OnTrayExit() {
  ExitProgram();
}

void CMainFrame::OnTrayRestore() {
  showNormal();
  raise();
  activateWindow();
}
