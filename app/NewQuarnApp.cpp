#include "app/NewQuarnApp.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include <utility>

#include "app/DefaultDirFile.h"
#include "cart/CartFolders.h"
#include "cart/RarGames.h"
#include "cart/RestoreFile.h"
#include "link/OptionFlags.h"
#include "link/UserMessages.h"

CNewQuarnApp* g_pApp = nullptr;

namespace {

constexpr int kMainWidth = 940;
constexpr int kMainHeight = 640;

QString WithSeparator(const QString& folder) {
  return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString DefaultAppDir() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString BrowseWithDialog(const QString& title) {
  return QFileDialog::getExistingDirectory(nullptr, title, QString(), QFileDialog::ShowDirsOnly);
}

}  // namespace

CNewQuarnApp::CNewQuarnApp() : CNewQuarnApp(StartupEnvironment{}) {}

CNewQuarnApp::CNewQuarnApp(StartupEnvironment environment)
    : m_environment(std::move(environment)), m_options(m_environment.options) {
  if (!m_environment.browseFolder) {
    m_environment.browseFolder = BrowseWithDialog;
  }
}

CNewQuarnApp::~CNewQuarnApp() {
  // The window goes first: its timer stops and its threads are joined while the link
  // they use is still whole.
  m_pMainWnd.reset();
  SetRestoreMarkerHandler(nullptr);
  SetRestoreMarkerClearHandler(nullptr);
  if (g_pApp == this) {
    g_pApp = nullptr;
  }
  if (g_pLink == this) {
    g_pLink = nullptr;
  }
}

bool CNewQuarnApp::InitInstance() {
  // OLE and the automation server have no counterpart here: the /Embedding and
  // /Automation switches start the program as any other start does.
  LoadOptionFlags();
  LoadEngineSettings();
  if (!TakeSingleInstanceLock()) {
    ShowMessageBox("Program is already running!");
    return false;
  }
  m_bDeviceFound = 0;
  m_bDeviceOpen = 0;
  m_bDeviceFound = static_cast<std::uint32_t>(LoadDrivers());
  if (m_bDeviceFound == 0) {
    ShowMessageBox("Driver is not installed correctly!");
    return false;
  }
  CreateMainWindow();
  g_pApp = this;
  g_pLink = this;
  m_bLinkPresent = 0;
  m_bClientRunning = 0;
  m_bCartFound = 0;
  SetProgramFolder();
  SetDefaultFolder();
  return true;
}

void CNewQuarnApp::LoadOptionFlags() {
  g_bRunAtStartup = static_cast<std::uint8_t>(IsRunAtStartup());
  g_bIgf = static_cast<std::uint8_t>(IsIgfOptionSet());
  g_nSpeedMode = static_cast<std::uint8_t>(IsCompatibilityMode());
  g_bAutoBackupSave = static_cast<std::uint8_t>(IsAutoBackupSaveSet());
}

void CNewQuarnApp::LoadEngineSettings() {
  // The password of the route that takes games out of RAR archives in memory is a
  // setting, never a text of the program.
  SetGbaArchivePassword(m_options.Text(QStringLiteral("GbaArchivePassword")).toStdString());
  // Update All marks the restore file it wrote in the option store.
  SetRestoreMarkerHandler([this] { SetRestorePending(); });
  // Format clears it before it erases the data the restore file speaks of.
  SetRestoreMarkerClearHandler([this] { ClearRestorePending(); });
}

bool CNewQuarnApp::TakeSingleInstanceLock() {
  QString folder = m_environment.lockDir;
  if (folder.isEmpty()) {
    folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  }
  QDir().mkpath(folder);
  auto lock = std::make_unique<QLockFile>(WithSeparator(folder) + QStringLiteral("MutexName.lock"));
  // Only a lock whose holder has died is taken over, never one that is merely old.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) {
    return false;
  }
  m_hMutex = std::move(lock);
  return true;
}

void CNewQuarnApp::CreateMainWindow() {
  m_pMainWnd = std::make_unique<CMainFrame>(*this);
  m_pMainWnd->setWindowTitle(QStringLiteral("Quarn Wizard 2.02"));
  m_pMainWnd->setGeometry(0, 0, kMainWidth, kMainHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = m_pMainWnd->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    m_pMainWnd->move(frame.topLeft());
  }
  m_pMainWnd->show();
}

void CNewQuarnApp::SetProgramFolder() {
  QString folder = m_environment.appDir;
  if (folder.isEmpty()) {
    folder = DefaultAppDir();
  }
  QDir().mkpath(folder);
  g_szAppDir.Set(QFile::encodeName(WithSeparator(folder)).toStdString());
}

void CNewQuarnApp::SetDefaultFolder() {
  const QString appDir = QFile::decodeName(QByteArray::fromStdString(g_szAppDir.Get()));
  if (const auto text = ReadDefaultDirFile(appDir)) {
    g_szDefaultDir.Set(*text + "/");
    return;
  }
  // Missing, empty, unreadable or too long: ask, then store the answer (a cancelled
  // browser stores what the folder held, empty at the first start, so the next start
  // asks again). A folder too long to be read back is refused and asked for again.
  const auto browse = [this] {
    const QString title = QStringLiteral("Select Game Default Dir...");
    return QFile::encodeName(m_environment.browseFolder(title)).toStdString();
  };
  std::string chosen = browse();
  while (!FitsDefaultDirFile(chosen)) {
    ShowMessageBox("Error to set default directory!");
    chosen = browse();
  }
  if (!chosen.empty()) {
    g_szDefaultDir.Set(chosen);
  }
  if (!WriteDefaultDirFile(appDir, g_szDefaultDir.Get())) {
    ShowMessageBox("Error to set default directory!");
  }
}

// ---- options ----

bool CNewQuarnApp::WriteOption(OptionValue value, OptionFlag* flag) {
  if (!m_options.Set(value)) {
    ShowMessageBox("Error to set option " + OptionValueName(value).toStdString() + "!");
    return false;
  }
  if (flag != nullptr) *flag = 1;
  return true;
}

bool CNewQuarnApp::RemoveOption(OptionValue value, OptionFlag* flag) {
  if (!m_options.Clear(value)) {
    ShowMessageBox("Error to clear option " + OptionValueName(value).toStdString() + "!");
    return false;
  }
  if (flag != nullptr) *flag = 0;
  return true;
}

int CNewQuarnApp::IsRunAtStartup() const {
  return m_options.IsSet(OptionValue::RunAtStartup) ? 1 : 0;
}
bool CNewQuarnApp::SetRunAtStartup() {  // the value only: the command sets the flag
  return WriteOption(OptionValue::RunAtStartup, nullptr);
}
bool CNewQuarnApp::ClearRunAtStartup() {
  return RemoveOption(OptionValue::RunAtStartup, &g_bRunAtStartup);
}

int CNewQuarnApp::IsIgfOptionSet() const {
  return m_options.IsSet(OptionValue::Igf) ? 1 : 0;
}
bool CNewQuarnApp::SetIgfOption() {
  return WriteOption(OptionValue::Igf, &g_bIgf);
}
bool CNewQuarnApp::ClearIgfOption() {
  return RemoveOption(OptionValue::Igf, &g_bIgf);
}

int CNewQuarnApp::IsAutoBackupSaveSet() const {
  return m_options.IsSet(OptionValue::AutoBackupSave) ? 1 : 0;
}
bool CNewQuarnApp::SetAutoBackupSave() {
  return WriteOption(OptionValue::AutoBackupSave, &g_bAutoBackupSave);
}
bool CNewQuarnApp::ClearAutoBackupSave() {
  return RemoveOption(OptionValue::AutoBackupSave, &g_bAutoBackupSave);
}

int CNewQuarnApp::IsCompatibilityMode() const {
  return m_options.IsSet(OptionValue::Speed) ? 1 : 0;
}
bool CNewQuarnApp::SetCompatibilityMode() {
  return WriteOption(OptionValue::Speed, &g_nSpeedMode);
}
bool CNewQuarnApp::ClearCompatibilityMode() {
  return RemoveOption(OptionValue::Speed, &g_nSpeedMode);
}

int CNewQuarnApp::IsRestorePending() const {
  return m_options.IsSet(OptionValue::Restore) ? 1 : 0;
}
bool CNewQuarnApp::SetRestorePending() {
  return WriteOption(OptionValue::Restore, nullptr);
}
bool CNewQuarnApp::ClearRestorePending() {
  return RemoveOption(OptionValue::Restore, nullptr);
}
