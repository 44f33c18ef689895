// The program's one application object: the link of the whole run, the user's options,
// and start-up. Qt's QApplication runs the event loop; this object is made next to it.
#pragma once

#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

#include "app/OptionStore.h"
#include "app/frame/MainFrame.h"
#include "link/NewQuarnLink.h"

// Where start-up looks and what it asks; tests point these at temporary folders and
// answer the folder browser themselves.
struct StartupEnvironment {
  COptionStore::Location options = COptionStore::DefaultLocation();
  // The program folder; empty: the per-user data folder.
  QString appDir;
  // The folder of the single-instance lock; empty: the user's runtime folder.
  QString lockDir;
  // Shows the folder browser with this title; returns the chosen folder, empty when
  // cancelled. Empty function: the standard folder dialog.
  std::function<QString(const QString& title)> browseFolder;
};

class CNewQuarnApp : public CNewQuarnLink {
 public:
  CNewQuarnApp();
  explicit CNewQuarnApp(StartupEnvironment environment);
  ~CNewQuarnApp() override;

  // Start-up: option flags, single instance, driver libraries, main window, program folder
  // and default folder. False ends the program.
  bool InitInstance();

  // ---- options: test (1 present, 0 absent), set, clear. A set or clear that cannot be
  // written shows a message, changes no flag and returns false. ----
  int IsRunAtStartup() const;
  bool SetRunAtStartup();    // the value only; the command sets g_bRunAtStartup
  bool ClearRunAtStartup();  // and g_bRunAtStartup = 0
  int IsIgfOptionSet() const;
  bool SetIgfOption();
  bool ClearIgfOption();
  int IsAutoBackupSaveSet() const;
  bool SetAutoBackupSave();
  bool ClearAutoBackupSave();
  int IsCompatibilityMode() const;
  bool SetCompatibilityMode();
  bool ClearCompatibilityMode();
  int IsRestorePending() const;
  bool SetRestorePending();    // the value only
  bool ClearRestorePending();  // the value only

  CMainFrame* mainWindow() const { return m_pMainWnd.get(); }
  COptionStore& Options() { return m_options; }
  // Shows the folder browser with this title; the chosen folder, empty when cancelled.
  QString BrowseFolder(const QString& title) const { return m_environment.browseFolder(title); }

  // The single-instance lock ("MutexName"); held from start-up to the end of the process.
  std::unique_ptr<QLockFile> m_hMutex;

 private:
  void LoadOptionFlags();
  void LoadEngineSettings();
  bool TakeSingleInstanceLock();
  void CreateMainWindow();
  void SetProgramFolder();
  void SetDefaultFolder();
  using OptionFlag = std::atomic<std::uint8_t>;
  // Writes or removes the value, then sets or clears `flag` (when given); on a failed
  // write shows its message and changes nothing.
  bool WriteOption(OptionValue value, OptionFlag* flag);
  bool RemoveOption(OptionValue value, OptionFlag* flag);

  StartupEnvironment m_environment;
  COptionStore m_options;
  std::unique_ptr<CMainFrame> m_pMainWnd;
};

// The application object once start-up has shown the main window.
extern CNewQuarnApp* g_pApp;
