#include "app/frame/MainFrame.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "app/NewQuarnApp.h"
#include "app/cartview/NewQuarnView.h"
#include "app/frame/ClientPanes.h"
#include "app/frame/CommandIds.h"
#include "app/frame/StatusPanes.h"
#include "app/frame/TrayIcon.h"
#include "app/monitor/FrameMonitor.h"
#include "app/panes/OutBarView.h"
#include "link/UserMessages.h"

CMainFrame* g_pMainFrame = nullptr;

namespace {

constexpr int kMonitorTimer = 25;
constexpr int kMonitorPeriodMs = 500;
const QString kSignOn = QStringLiteral("Welcome to Quarn Wizard 2.02");

// The local files a drag carries; empty when it carries none.
QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}

}  // namespace

CMainFrame::CMainFrame(CNewQuarnApp& app, QWidget* parent) : QMainWindow(parent), m_app(app) {
  setAcceptDrops(true);
  setWindowIcon(QIcon(QStringLiteral(":/icons/newquarn.svg")));
  CreateCommands();
  CreateMenuBar();
  CreateToolbar();
  m_status = new StatusPanes(*statusBar());
  m_panes = new ClientPanes(this);
  setCentralWidget(m_panes);
  connect(m_panes->OutlookBar(), &OutBarView::itemChosen, this, &CMainFrame::OnOutBarNotify);
  CreateGamePopup();
  connect(m_panes->CartView(), &CNewQuarnView::gamePopupRequested, this,
          [this](const QPoint& at) { m_gamePopup->popup(at); });
  CreateTray();
  m_status->SetStatusText(kSignOn);
  m_timer = new QTimer(this);
  m_timer->setInterval(kMonitorPeriodMs);
  connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(kMonitorTimer); });
  m_timer->start();
  InstallStatusHandler();
  m_gate.SetOnChange([this] {
    UpdateCommandStates();
    // The routes that met the link check are taken again once the cart is free, after
    // the code that freed it has returned.
    if (m_gate.IsFree() && m_routes.HasWaiting()) {
      QMetaObject::invokeMethod(
          this, [this] { RunWaitingRoutes(); }, Qt::QueuedConnection);
    }
  });
  g_pMainFrame = this;
  UpdateOptionChecks();
  SetMenuState(0);
  RestoreBarLayout();
  m_monitor = std::make_unique<FrameMonitor>(*this);
}

CMainFrame::~CMainFrame() {
  m_timer->stop();
  m_monitor.reset();  // its link work ends before the link goes
  quarn::SetStatusTextHandler({});
  // The upload leaves its handshake when the link flag drops; a job runs to its end.
  m_app.m_bLinkPresent = 0;
  if (m_uploadThread.joinable()) m_uploadThread.join();
  m_runner.Join();
  if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

// ---- status line and progress bar ----

void CMainFrame::SetStatusText(const QString& text) {
  m_status->SetStatusText(text);
}

QString CMainFrame::StatusText() const {
  return m_status->StatusText();
}

QProgressBar* CMainFrame::ProgressBar() const {
  return m_status->Progress();
}

void CMainFrame::StepProgress() {
  m_status->Step();
}

void CMainFrame::InstallStatusHandler() {
  quarn::SetStatusTextHandler([this](const std::string& text) {
    if (QThread::currentThread() == thread()) {
      SetStatusText(QString::fromStdString(text));
      return;
    }
    // From another thread: keep only the latest text and post one update for it.
    std::lock_guard lock(m_postedLock);
    m_postedText = text;
    if (m_postedPending) return;
    m_postedPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          std::string latest;
          {
            std::lock_guard inner(m_postedLock);
            latest = m_postedText;
            m_postedPending = false;
          }
          SetStatusText(QString::fromStdString(latest));
        },
        Qt::QueuedConnection);
  });
}

// ---- the 500 ms timer ----

void CMainFrame::OnTimer(int id) {
  if (id == kMonitorTimer && m_tick) m_tick();
}

// ---- tray icon and visibility ----

void CMainFrame::CreateTray() {
  auto tray =
      std::make_unique<SystemTrayIcon>(Action(cmd::kTrayRestore), Action(cmd::kTrayExit), this);
  ReplaceTray(std::move(tray));
}

void CMainFrame::ReplaceTray(std::unique_ptr<TrayIcon> tray) {
  m_tray = std::move(tray);
  connect(m_tray.get(), &TrayIcon::restoreRequested, this,
          [this] { RunCommand(cmd::kTrayRestore); });
  m_tray->Show();
}

void CMainFrame::HideToTray() {
  if (m_tray->IsAvailable()) {
    hide();
  } else {
    showMinimized();  // without a notification area the window could not come back
  }
}

CNewQuarnView* CMainFrame::CartView() const {
  return m_panes->CartView();
}

void CMainFrame::OnOutBarNotify(int index) {
  // The list is read from the tables a job may be writing; refused, the bar goes back to
  // the list that is shown.
  TakeRoute([this, index] { ShowOutBarItem(index); }, 0,
            [this] {
              if (g_pCartView != nullptr) m_panes->OutlookBar()->MarkKind(g_pCartView->ShownKind());
            });
}

void CMainFrame::ShowOutBarItem(int index) {
  if (g_pCartView == nullptr) return;
  const QListWidgetItem* item = m_panes->OutlookBar()->item(index);
  if (item == nullptr) return;
  const int kind = OutBarView::KindOfItem(index, OutBarView::kBarId, item->text());
  if (kind >= 0) g_pCartView->ShowList(kind);
}

// ---- drops and closing ----

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).isEmpty() && MayTakeRoute()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
  if (MayTakeRoute()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFiles(event->mimeData());
  if (paths.isEmpty() || !MayTakeRoute()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The drop ends at once; its files are added afterwards, so no message of the add holds
  // the program the files came from.
  QTimer::singleShot(0, this, [this, paths] { TakeRoute([this, paths] { OnDropFiles(paths); }); });
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (m_bExiting) {
    event->accept();
    return;
  }
  event->ignore();
  ExitProgram();
}
