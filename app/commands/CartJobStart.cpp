/*
 * Readies the bar, the shown counter and the tray for a cart job and starts it, taking the tray
 * animation and status text back when the job runner refuses.
 */
#include "app/commands/CartJobStart.h"

#include <QProgressBar>

#include <algorithm>

#include "app/NewQuarnApp.h"
#include "app/frame/MainFrame.h"
#include "app/frame/TrayIcon.h"
#include "app/monitor/FrameMonitor.h"

namespace {

constexpr int kTrayFrameMs = 500;
constexpr std::uint32_t kLargestRange = 0xFFFF;

}  // namespace

bool StartCartJob(CMainFrame& frame, CartJob job, JobRunner::Body body, void* parameter,
                  std::uint32_t range) {
  QProgressBar* bar = frame.ProgressBar();
  // The range is clamped before it is narrowed to int: a range of 100000 becomes 65535.
  bar->setRange(0, static_cast<int>(std::min(range, kLargestRange)));
  bar->setValue(0);
  frame.Monitor().Monitor().ResetShown(job);
  frame.Tray().StartAnimation(kTrayFrameMs);
  if (frame.StartJob(job, body, parameter)) return true;
  frame.Tray().StopAnimation();
  frame.SetStatusText(QString());
  if (frame.App().AllLinkFlags()) frame.SetMenuState(2);  // else the next tick sets the menus
  return false;
}
