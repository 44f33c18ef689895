// The 500 ms link and job monitor: each tick shows the running job's progress, or else
// watches the link (cable, GBA client, cart), starting the client upload, the splash picture
// and the table refresh when their time has come. Job completions and the quick cart
// commands' link work go through it too. It decides on the window thread and runs every
// piece of link work on its link worker while it holds the cart, so the window never waits
// on the link. It is the only writer of the link flags while the program runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/monitor/core/LinkWorker.h"
#include "app/monitor/core/MonitorHost.h"
#include "app/monitor/core/ScreenPicture.h"
#include "cart/CartTables.h"
#include "cart/JobRunner.h"
#include "link/NewQuarnLink.h"

class LinkMonitor {
 public:
  LinkMonitor(CNewQuarnLink& link, MonitorHost& host);
  ~LinkMonitor();
  LinkMonitor(const LinkMonitor&) = delete;
  LinkMonitor& operator=(const LinkMonitor&) = delete;

  // ---- the tick and the job completion ----
  void Tick();
  // The completion of a job the window has seen end and joined.
  void OnJobEnded(const JobSnapshot& ended);
  // A command that starts a job zeroes the job's shown counter through this.
  void ResetShown(int job);

  // ---- the quick commands' link work; each waits for the cart when it is held ----
  // Reads the cart's loader and tables again. `then` learns whether the tables were read.
  enum class RefreshCause { kCommand, kCartFound, kJobEnd };
  void Refresh(RefreshCause cause, std::function<void(bool)> then = {});
  void UpdateLoader();
  void UpdateLogo(const ScreenPicture& picture);
  void ShowLinkerLogo(const ScreenPicture& picture);
  void ResetGba();
  void RebuildBadBlockMap();
  // Writes the tables of the restore file (committed here) to the cart; on success they
  // become the in-memory tables and the waiting changes go.
  void Restore(const PageMap& pageMap, const FileTable& table, std::function<void(bool)> then);

  // After a table write that did not finish (the fetched tables differ from the restore
  // file), the commands that would write over the cart's files (Add, Update All, Delete,
  // Format) are held back until the tables are restored or the user takes the cart as
  // listed.
  bool TablesHeldBack() const { return m_bTablesHeld; }
  void ReleaseTablesHold() { m_bTablesHeld = false; }

  // No link work runs or waits.
  bool Idle() const;
  // The program is ending: nothing new starts; work that runs ends quietly.
  void Shutdown();

  // ---- the monitor's own state ----
  std::uint32_t m_nDeleteShown = 0;  // done values the progress bar has reached
  std::uint32_t m_nUpdateShown = 0;
  std::uint32_t m_nBackupShown = 0;  // the file backup and the cartridge dump
  std::uint32_t m_nFormatShown = 0;
  std::uint32_t m_nDotPhase = 0;   // extra dots of the Update All texts, 0..2
  bool m_bWindowShown = false;     // the window was shown for the present link
  bool m_bClientSettling = false;  // the two ticks after "GBA Connected!"
  int m_nSettleTicks = 0;
  bool m_bRecheck = false;     // a link was lost in a command: the next ping decides the menus
  bool m_bTablesHeld = false;  // the writing commands wait for a restore or a yes
  std::uint64_t m_nToldDifference = 0;  // the tables whose difference was last told
  bool m_bTablesCut = false;          // a table write lost the link since the last read or restore
  std::size_t m_nClearedChanges = 0;  // waiting changes whose tables an upload cleared

 private:
  struct StepEnd {
    bool linkLost = false;
    std::string failure;  // empty when the work went through
    bool Ok() const { return !linkLost && failure.empty(); }
    std::string Reason() const;
  };
  // Work returns "" or why it failed; a lost link raises LinkLostError.
  using Work = std::function<std::string()>;
  using Then = std::function<void(const StepEnd&)>;

  // ---- flows: link work done while the monitor holds the cart ----
  void RequestFlow(std::function<void()> start);
  void PumpWaiting();
  void Step(Work work, Then then);
  void EndFlow();
  void ReleaseFlow();
  void Later(std::function<void()> call);
  void PostStatus(const std::string& text);
  void LinkLostInCommand();
  void CommandFailed(const std::string& command, const StepEnd& end);
  // Link work of a command whose only text is its failure.
  void QuietCommand(const std::string& command, std::function<void()> work);
  // The end of a command that grayed the menus: its text, the menus back unless the link
  // was lost.
  void EndCartCommand(const std::string& command, const StepEnd& end, const std::string& doneText);

  // ---- step 1: the running work ----
  bool ShowRunningWork();
  void ShowDeleteProgress();
  void ShowUpdateProgress();
  void ShowBackupProgress();
  void ShowDumpProgress();
  void ShowFormatProgress();
  void AdvanceBar(std::uint32_t& shown, std::uint32_t done);

  // ---- step 3: the link watch ----
  struct CheckReport;
  void CheckLink();
  void ApplyCheck(const CheckReport& report);
  void NoLink();
  void WatchClient(const CheckReport& report);
  void CartDetected();
  void ClientAnnounced();
  void StartClientUpload();

  // ---- the refresh ----
  void RefreshSteps(RefreshCause cause, std::function<void(bool)> then);
  void AfterLoaderHead(RefreshCause cause, std::function<void(bool)> then, bool present,
                       std::uint8_t version);
  void FetchTables(RefreshCause cause, std::function<void(bool)> then);
  void RefreshFailed(const StepEnd& end, std::function<void(bool)> then);
  // How many waiting changes the next read of the cart's tables drops.
  std::size_t ChangesTheNextReadDrops() const;
  // What the fetched tables say of the last table write: a message once per difference
  // (naming the damaged entries the fetch left out), and the hold on the writing commands.
  void CheckFetchedTables(bool mapAgreed, std::size_t damaged);

  // ---- completions ----
  void FinishUpdate(const JobSnapshot& ended);
  void FinishDelete(const JobSnapshot& ended);
  void FinishBackup(const JobSnapshot& ended);  // the file backup and the cartridge dump
  void FinishFormat(const JobSnapshot& ended);
  void EndJob(const JobSnapshot& ended, const std::string& doneText, std::uint32_t& shown);
  void EndJobDisplay();
  void RestoreMenusAfter(const JobSnapshot& ended);
  // A job's table write lost the link: said, with what to do.
  void TableWriteCut();

  CNewQuarnLink& m_link;
  MonitorHost& m_host;
  std::unique_ptr<LinkWorker> m_worker;
  std::shared_ptr<bool> m_alive;
  std::deque<std::function<void()>> m_waiting;
  bool m_inFlow = false;
  bool m_shutdown = false;
};

// The splash picture's file in the program folder.
std::string SplashPicturePath();
