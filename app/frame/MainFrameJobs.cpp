// Long work that holds the cart: the jobs, started through the job runner, and the GBA
// client upload. Each closes the job gate on the window thread before its thread starts
// and opens it only once the window has seen the end and joined the thread.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "app/NewQuarnApp.h"
#include "app/frame/MainFrame.h"
#include "link/LoaderSignals.h"

namespace {

constexpr int kWaitSliceMs = 20;

}  // namespace

bool CMainFrame::StartJob(CartJob job, JobRunner::Body body, void* parameter) {
  if (!m_gate.Close(JobGate::Holder::kJob)) return false;
  const bool started = m_runner.Start(job, body, parameter, [this] {
    QMetaObject::invokeMethod(
        this, [this] { OnJobEnded(); }, Qt::QueuedConnection);
  });
  if (!started) m_gate.Open(JobGate::Holder::kJob);
  return started;
}

void CMainFrame::OnJobEnded() {
  m_runner.Join();
  const JobSnapshot ended = m_runner.Snapshot();
  if (m_jobCompletion) {
    m_jobCompletion(ended);
  } else {
    g_nJob = kJobNone;
    SetMenuState(2);
  }
  m_gate.Open(JobGate::Holder::kJob);
}

bool CMainFrame::StartUpload() {
  if (m_uploadThread.joinable() || !m_gate.Close(JobGate::Holder::kUpload)) return false;
  g_bLoaderBusy = 1;
  m_uploadThread = std::thread([this] {
    m_app.LoaderUploadThread(nullptr);
    QMetaObject::invokeMethod(
        this, [this] { OnUploadEnded(); }, Qt::QueuedConnection);
  });
  return true;
}

void CMainFrame::OnUploadEnded() {
  if (m_uploadThread.joinable()) m_uploadThread.join();
  m_gate.Open(JobGate::Holder::kUpload);
}

bool CMainFrame::WaitForUpload(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  // The window keeps painting and answering (a message box the thread shows included)
  // while it waits.
  while (m_uploadThread.joinable() && clock.elapsed() < milliseconds) {
    QEventLoop slice;
    QTimer::singleShot(kWaitSliceMs, &slice, &QEventLoop::quit);
    slice.exec();
  }
  return !m_uploadThread.joinable();
}
