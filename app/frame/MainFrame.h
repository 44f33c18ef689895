// The program's only top-level window: menu bar, toolbar, status bar with the status line
// and the job progress bar, the tray icon, and the 2 x 2 panes (PC folder tree, PC file
// list, outlook bar, cart list). It owns the 500 ms timer, the job gate in front of the
// cart, the job runner and the client upload's thread, and the command handlers.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/cartview/RowPicks.h"
#include "app/frame/AboutTip.h"
#include "app/frame/CommandTable.h"
#include "app/frame/JobGate.h"
#include "app/frame/MenuState.h"
#include "app/frame/RouteQueue.h"
#include "cart/JobRunner.h"

class QAction;
class QMenu;
class QMenuBar;
class QProgressBar;
class QTimer;
class QToolBar;
class CNewQuarnApp;
class CNewQuarnView;
class ClientPanes;
class FrameMonitor;
class StatusPanes;
class TrayIcon;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(CNewQuarnApp& app, QWidget* parent = nullptr);
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  CNewQuarnApp& App() const { return m_app; }

  // ---- status line and progress bar ----
  // Replaces the status line; the empty text clears it. Window thread only (the engine's
  // ShowStatusText reaches it from any thread).
  void SetStatusText(const QString& text);
  QString StatusText() const;
  QProgressBar* ProgressBar() const;
  // One step of the progress bar; a step never passes the maximum.
  void StepProgress();

  // ---- commands ----
  // Menu modes 0, 1 and 2 of the cart items; other values change nothing.
  void SetMenuState(int mode);
  int MenuMode() const { return m_modes.Mode(); }
  // Enables the four Original Cart items (after mode 1, and after a cartridge dump).
  void EnableOriginalCartItems();
  // Whether the command may run now: its enabling rule, the menu mode and the job gate.
  bool IsCommandEnabled(int id) const;
  // Brings every command's state up to date (after a mode, gate or marker change).
  void UpdateCommandStates();
  QAction* Action(int id) const;
  // The menu bar. It sits in a tool bar of its own so that it docks and floats; this hides
  // QMainWindow's, which would make a second, empty one.
  QMenuBar* menuBar() const { return m_menuBar; }
  // Runs a command as its menu item, button or key does: only while it is enabled.
  void RunCommand(int id);
  // The cart list's selected and checked rows that the command in hand acts on: those the
  // user had picked when giving it, which may have waited for the link check since; outside
  // a command, those of now.
  std::vector<std::string> SelectedNames() const;
  std::vector<std::string> CheckedNames() const;

  // ---- the job gate ----
  JobGate& Gate() { return m_gate; }
  const JobGate& Gate() const { return m_gate; }
  // Whether the cart is free this moment.
  bool IsCartRouteOpen() const { return m_gate.IsFree(); }
  // Every route into the cart hands its work here (a command through RunCommand): it runs at
  // once while the cart is free, waits while the monitor's link check holds the cart and is
  // taken again once the check has ended, and is refused, with a word in the status line,
  // while a job, the upload or a command holds it (`refused` then undoes what the route
  // shows). A work under a key other than 0 (a command's id) waits once however often its
  // route is taken. True when it ran or waits.
  bool TakeRoute(std::function<void()> work, int key = 0, std::function<void()> refused = {});
  // Whether a route taken now would run or wait; when not, the status line says why.
  bool MayTakeRoute();
  // Starts a cart job through the job runner, holding the gate until the window has seen
  // it end; false (nothing started) while the gate is held.
  bool StartJob(CartJob job, JobRunner::Body body, void* parameter);
  const JobRunner& Runner() const { return m_runner; }
  // Called on the window thread once a job has ended and its thread is joined, before the
  // gate opens; the default restores menu mode 2.
  using JobCompletion = std::function<void(const JobSnapshot&)>;
  void SetJobCompletion(JobCompletion completion) { m_jobCompletion = std::move(completion); }
  // Starts the GBA client upload on its own thread, holding the gate until it ends; false
  // while the gate is held.
  bool StartUpload();
  bool UploadRunning() const { return m_uploadThread.joinable(); }

  // ---- the 500 ms timer ----
  void OnTimer(int id);
  void SetTickHandler(std::function<void()> tick) { m_tick = std::move(tick); }
  QTimer* Timer() const { return m_timer; }

  // ---- tray icon and visibility ----
  TrayIcon& Tray() const { return *m_tray; }
  // Puts a replacement tray icon in place (tests use one that records and clicks).
  void ReplaceTray(std::unique_ptr<TrayIcon> tray);
  // Hides the window into the tray; without a tray it is minimised instead, never hidden.
  void HideToTray();

  // ---- panes ----
  CNewQuarnView* CartView() const;
  ClientPanes& Panes() const { return *m_panes; }
  AboutTip* AboutTipWindow() const { return m_aboutTip.data(); }
  // The cart list's game pop-up menu (its items are the frame's pop-up commands).
  QMenu* GamePopup() const { return m_gamePopup; }

  // ---- exit ----
  // The one way the program ends (File Exit, tray Exit, closing the window): refused while
  // a job or a command holds the cart; otherwise the bars' places are saved while they
  // still stand as the user left them, the tray icon goes, the link flag drops,
  // the upload thread is waited for (the window keeps painting) and the program quits.
  void ExitProgram();
  bool IsExiting() const { return m_bExiting; }

  // ---- showing ----
  // The floating bars go with the frame: off the screen while it is hidden, and put on the
  // screen just after it is shown.
  void setVisible(bool visible) override;

  // ---- handlers ----
  void OnAppExit();
  void OnTrayExit();
  void OnTrayRestore();
  void OnRunAtStartup();
  void OnRunAtStartupNoCheck();
  void OnDefaultDir();
  void OnDefaultDirUnlisted();
  void OnIgf();
  void OnSpeedFull();
  void OnSpeedCompatible();
  void OnAutoBackupSave();
  void OnCartInfo();
  void OnAppAbout();
  void OnNextPane();
  void OnPrevPane();
  // Files dropped on the window, once the drop has ended.
  void OnDropFiles(const QStringList& paths);
  // The cart list's entries: adds, saves, save size and rename.
  void OnFileAdd();
  void OnUpdateSave();
  void OnDeleteSave();
  void OnBackupSave();
  void OnPopupBackupSave();
  void OnSaveSize();
  void OnPopupSaveSize();
  void OnChangeName();
  void OnPopupChangeName();
  // An item of the outlook bar was chosen: the cart list shows that kind.
  void OnOutBarNotify(int index);

  // ---- the link monitor and the cart-wide commands ----
  // The 500 ms monitor of link, client, cart and jobs, with its link worker.
  FrameMonitor& Monitor() const { return *m_monitor; }
  // After a table write that did not finish, the commands that write over the cart's files
  // ask first whether the cart as listed is what the user wants; true to go on (a yes
  // forgets the last table write's restore file marker).
  bool ConfirmCartAsListed();
  void OnUpdateAll();
  void OnFileDelete();
  void OnPopupDelete();
  void OnRefresh();
  void OnFormat();
  void OnRestoreSystem();
  void OnBackupGame();
  void OnFolderBackup();
  void OnOriginalCart32();
  void OnOriginalCart64();
  void OnOriginalCart128();
  void OnOriginalCart256();
  void OnUpdateLoader();
  void OnUpdateLogo();
  void OnUpdateLinkerLogo();
  void OnResetGba();
  void OnRebuildBadBlockMap();

  // ---- IGF editor ----
  // A double click in the cart list: the IGF dialog on the game that was the topmost
  // selected one at the double click (none: nothing opens). A game no longer in the file
  // table opens nothing, and the status line says so.
  void OnIgfEditor(const std::string& name);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateCommands();
  QToolBar* AddDockingBar(const QString& title, const QString& name);
  // The menu bar's tool bar, with the menus.
  void CreateMenuBar();
  void CreateMenus();
  void CreateToolbar();
  // Where the bars stand: read from the option store at start, written back on exit.
  void RestoreBarLayout();
  void SaveBarLayout();
  // Keeps the floating bars that are shown off the screen until PutFloatingBarsOnScreen();
  // the layout still counts them shown, and saves them so.
  void HoldFloatingBarsOffScreen();
  void PutFloatingBarsOnScreen();
  void CreateGamePopup();
  void CreateTray();
  void UpdateOptionChecks();
  void InstallStatusHandler();
  void OnJobEnded();
  void OnUploadEnded();
  bool WaitForUpload(int milliseconds);
  void SetDefaultFolderFromBrowser();
  void ToggleRunAtStartup(bool withCheck);
  void MovePaneFocus(int step);
  void RunWaitingRoutes();
  // Runs a command's handler on the rows picked when the command was given.
  void RunOnPicks(CommandHandler handler, const RowPicks& picks);
  void SayCartBusy();
  void ShowOutBarItem(int index);

  CNewQuarnApp& m_app;
  MenuModes m_modes;
  JobGate m_gate;
  RouteQueue m_routes;
  JobRunner m_runner;
  JobCompletion m_jobCompletion;
  std::optional<RowPicks> m_commandPicks;  // the rows of the command in hand
  std::thread m_uploadThread;
  std::function<void()> m_tick;
  std::map<int, QAction*> m_actions;
  QMenuBar* m_menuBar = nullptr;
  QToolBar* m_menuBarHolder = nullptr;  // the tool bar that carries the menu bar
  // The floating bars kept off the screen until the frame's window is shown.
  QList<QPointer<QToolBar>> m_barsOffScreen;
  StatusPanes* m_status = nullptr;
  ClientPanes* m_panes = nullptr;
  QTimer* m_timer = nullptr;
  std::unique_ptr<TrayIcon> m_tray;
  QPointer<AboutTip> m_aboutTip;
  QMenu* m_gamePopup = nullptr;
  bool m_bExiting = false;
  std::unique_ptr<FrameMonitor> m_monitor;

  // The latest status text from another thread, waiting for the window thread.
  std::mutex m_postedLock;
  std::string m_postedText;
  bool m_postedPending = false;
};

// The main window once it is built.
extern CMainFrame* g_pMainFrame;
