/*
 * Puts the monitor host on the main window: each host call goes to the frame, its tray, progress
 * bar, job gate, the prompts or the sound player. The constructor gives the frame a tick handler
 * and a job-completion callback, and both call into the LinkMonitor this object owns. The
 * destructor clears both before shutting the monitor down, so the frame cannot call a destroyed
 * monitor. Stop shuts the monitor down and then runs short event loops, so the window keeps
 * working while the monitor finishes.
 */
#include "app/monitor/FrameMonitor.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

#include "app/NewQuarnApp.h"
#include "app/cartview/NewQuarnView.h"
#include "app/frame/MainFrame.h"
#include "app/frame/TrayIcon.h"
#include "app/frame/UserPrompts.h"
#include "app/monitor/SoundPlayer.h"
#include "link/UserMessages.h"

namespace {

// Length of each nested event-loop slice in Stop, so the wait can end up to about one slice after
// the deadline.
constexpr int kWaitSliceMs = 20;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// kGlobal, and any value outside the enum, falls through to Global.wav.
const char* SoundFile(MonitorHost::Sound sound) {
  switch (sound) {
    case MonitorHost::Sound::kDone:
      return "done.wav";
    case MonitorHost::Sound::kDead:
      return "dead.wav";
    case MonitorHost::Sound::kTick:
      return "tick.wav";
    case MonitorHost::Sound::kGlobal:
      break;
  }
  return "Global.wav";
}

}  // namespace

FrameMonitor::FrameMonitor(CMainFrame& frame)
    : m_frame(frame), m_monitor(std::make_unique<LinkMonitor>(frame.App(), *this)) {
  // Both lambdas capture this, which is why the destructor must clear them.
  m_frame.SetTickHandler([this] { m_monitor->Tick(); });
  m_frame.SetJobCompletion([this](const JobSnapshot& ended) { m_monitor->OnJobEnded(ended); });
}

FrameMonitor::~FrameMonitor() {
  // The callbacks are cleared first, so no tick or completion reaches the monitor during or after
  // its shutdown.
  m_frame.SetTickHandler({});
  m_frame.SetJobCompletion({});
  m_monitor->Shutdown();
}

bool FrameMonitor::Stop(int milliseconds) {
  m_monitor->Shutdown();
  QElapsedTimer clock;
  clock.start();
  // Each pass runs a local event loop that quits after kWaitSliceMs, so painting and queued calls
  // keep running while the monitor drains.
  while (!m_monitor->Idle() && clock.elapsed() < milliseconds) {
    QEventLoop slice;
    QTimer::singleShot(kWaitSliceMs, &slice, &QEventLoop::quit);
    slice.exec();
  }
  // Idle is checked again after the loop, so a monitor that went idle during the last slice still
  // counts as stopped.
  return m_monitor->Idle();
}

// ---- MonitorHost ----

void FrameMonitor::SetStatusText(const std::string& text) {
  m_frame.SetStatusText(Text(text));
}

void FrameMonitor::SetMenuState(int mode) {
  m_frame.SetMenuState(mode);
}

void FrameMonitor::EnableOriginalCartItems() {
  m_frame.EnableOriginalCartItems();
}

void FrameMonitor::SetProgressPos(std::uint32_t position) {
  QProgressBar* bar = m_frame.ProgressBar();
  // QProgressBar ignores values outside its range, so a position past the maximum is clamped and
  // the bar shows full.
  bar->setValue(std::min(static_cast<int>(position), bar->maximum()));
}

void FrameMonitor::StepProgress() {
  m_frame.StepProgress();
}

void FrameMonitor::SetTrayLink(bool link) {
  m_frame.Tray().SetPicture(link ? TrayIcon::Picture::kLink : TrayIcon::Picture::kNoLink);
}

void FrameMonitor::StopTrayAnimation() {
  m_frame.Tray().StopAnimation();
}

// A minimized window is restored to normal size, and a hidden one is simply shown. repaint then
// draws it at once instead of waiting for the event loop.
void FrameMonitor::ShowWindow() {
  if (m_frame.isMinimized()) {
    m_frame.showNormal();
  } else {
    m_frame.show();
  }
  m_frame.repaint();
}

void FrameMonitor::HideWindow() {
  m_frame.HideToTray();
}

void FrameMonitor::PlaySound(Sound sound) {
  Sounds().Play(QString::fromLatin1(SoundFile(sound)));
}

void FrameMonitor::ShowList(int kind) {
  if (CNewQuarnView* view = m_frame.CartView()) view->ShowList(kind);
}

void FrameMonitor::ShowMessage(const std::string& text, const std::string& caption) {
  ShowMessageBox(text, caption);
}

bool FrameMonitor::AskOkCancel(const std::string& text, const std::string& caption) {
  return Prompts().AskOkCancel(Text(text), Text(caption));
}

bool FrameMonitor::RestoreMarkerSet() const {
  // Any non-zero value from IsRestorePending counts as a set marker.
  return m_frame.App().IsRestorePending() != 0;
}

bool FrameMonitor::CartFree() const {
  return m_frame.Gate().IsFree();
}

bool FrameMonitor::TakeCart() {
  return m_frame.Gate().Close(JobGate::Holder::kLinkTask);
}

void FrameMonitor::ReleaseCart() {
  m_frame.Gate().Open(JobGate::Holder::kLinkTask);
}

bool FrameMonitor::StartUpload() {
  return m_frame.StartUpload();
}

// The queued connection runs the call later on the frame's thread, even when Post is called from
// another thread.
void FrameMonitor::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(&m_frame, std::move(call), Qt::QueuedConnection);
}
