// The Options and Help commands: the four option toggles with their check marks, the
// default folder, the product page and the about tip. None of them touches the cart.
#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "app/DefaultDirFile.h"
#include "app/NewQuarnApp.h"
#include "app/frame/AboutTip.h"
#include "app/frame/CommandIds.h"
#include "app/frame/MainFrame.h"
#include "cart/CartFolders.h"
#include "link/OptionFlags.h"
#include "link/UserMessages.h"

namespace {

const QString kAboutTitle = QStringLiteral("Quarn Wizard");
// Four lines, separated by a backslash and an n, as the tip's text is kept.
const QString kAboutText = QStringLiteral(
    "Quarn Wizard 2.02\\nNewQuarn, the desktop manager of the Quarn flash cart\\n"
    "Made by the NewQuarn developers\\nFree to use and to share");
// The product page; a reserved name, so it never leads to somebody else's site.
const QUrl kProductPage(QStringLiteral("https://newquarn.example/"));
const QString kFolderTitle = QStringLiteral("Select Game Default Dir...");
constexpr int kAboutLeft = 200;   // from the window's left edge
constexpr int kAboutAbove = 550;  // above the window's bottom edge
constexpr int kAboutLifeMs = 5000;

}  // namespace

void CMainFrame::UpdateOptionChecks() {
  Action(cmd::kRunAtStartup)->setChecked(g_bRunAtStartup != 0);
  Action(cmd::kIgf)->setChecked(g_bIgf != 0);
  Action(cmd::kSpeedFull)->setChecked(g_nSpeedMode == 0);
  Action(cmd::kSpeedCompatible)->setChecked(g_nSpeedMode != 0);
  Action(cmd::kAutoBackupSave)->setChecked(g_bAutoBackupSave != 0);
}

// Each toggle changes its option first; a value that cannot be written has shown its
// message and leaves flag and check mark as they were.
void CMainFrame::ToggleRunAtStartup(bool withCheck) {
  if (g_bRunAtStartup != 0) {
    m_app.ClearRunAtStartup();  // clears the flag itself when the value is gone
  } else if (m_app.SetRunAtStartup()) {
    g_bRunAtStartup = 1;
  }
  if (withCheck) UpdateOptionChecks();
}

void CMainFrame::OnRunAtStartup() {
  ToggleRunAtStartup(true);
}

void CMainFrame::OnRunAtStartupNoCheck() {
  ToggleRunAtStartup(false);
}

void CMainFrame::OnIgf() {
  if (g_bIgf != 0) {
    m_app.ClearIgfOption();
  } else {
    m_app.SetIgfOption();
  }
  UpdateOptionChecks();
}

void CMainFrame::OnAutoBackupSave() {
  if (g_bAutoBackupSave != 0) {
    m_app.ClearAutoBackupSave();
  } else {
    m_app.SetAutoBackupSave();
  }
  UpdateOptionChecks();
}

void CMainFrame::OnSpeedFull() {
  if (g_nSpeedMode != 0) m_app.ClearCompatibilityMode();
  UpdateOptionChecks();
}

void CMainFrame::OnSpeedCompatible() {
  if (g_nSpeedMode == 0) m_app.SetCompatibilityMode();
  UpdateOptionChecks();
}

void CMainFrame::OnDefaultDir() {
  SetDefaultFolderFromBrowser();
}

void CMainFrame::OnDefaultDirUnlisted() {
  SetDefaultFolderFromBrowser();
}

void CMainFrame::SetDefaultFolderFromBrowser() {
  const QString chosen = m_app.BrowseFolder(kFolderTitle);
  std::string folder = g_szDefaultDir.Get();
  if (chosen.isEmpty()) {
    ShowMessageBox("Error to select default directory!");
  } else {
    const std::string path = QFile::encodeName(chosen).toStdString();
    if (!FitsDefaultDirFile(path)) {
      // The folder's path would not fit the file: nothing changes.
      ShowMessageBox("Error to set default directory!");
      return;
    }
    folder = path;
    g_szDefaultDir.Set(folder);
  }
  const QString appDir = QFile::decodeName(QByteArray::fromStdString(g_szAppDir.Get()));
  if (!WriteDefaultDirFile(appDir, folder)) {
    ShowMessageBox("Error to set default directory!");
  }
}

void CMainFrame::OnCartInfo() {
  QDesktopServices::openUrl(kProductPage);
}

void CMainFrame::OnAppAbout() {
  if (m_aboutTip) m_aboutTip->close();
  QString text = kAboutText;
  text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  m_aboutTip = new AboutTip(kAboutTitle, text, this);
  const QRect window = frameGeometry();
  const QPoint onScreen(window.x() + kAboutLeft, window.y() + window.height() - kAboutAbove);
  m_aboutTip->ShowFor(onScreen, kAboutLifeMs);
}
