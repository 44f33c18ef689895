// The backup commands: BackUp Game and the File Folder's Backup copy the topmost checked
// cart file to a PC file, the four Original Cart commands dump a plain cartridge. Each asks
// for the target with a save dialog that asks before replacing a file, then starts its job.
#include <QDir>

#include "app/NewQuarnApp.h"
#include "app/cartview/NewQuarnView.h"
#include "app/commands/CartJobStart.h"
#include "app/frame/MainFrame.h"
#include "app/frame/UserPrompts.h"
#include "app/monitor/core/BackupSource.h"
#include "cart/BackupJobs.h"
#include "cart/CartFolders.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "link/UserMessages.h"

namespace {

const QString kGameFilter = QStringLiteral("GBA Game file (*.gba)");

QString DefaultFolder() {
  return QFile::decodeName(QByteArray::fromStdString(g_szDefaultDir.Get()));
}

// The save dialog, the cart held meanwhile; empty when cancelled or the cart was taken.
QString AskTarget(CMainFrame& frame, const QString& title, const QString& suggested,
                  const QString& filter) {
  GateHold hold(frame.Gate());
  if (!hold.Held()) return {};
  const QString folder = DefaultFolder();
  const QString start = suggested.isEmpty() ? folder : QDir(folder).filePath(suggested);
  return Prompts().SaveFileName(title, start, filter);
}

void BackupCartFile(CMainFrame& frame, BackupKind kind) {
  if (!frame.App().AllLinkFlags()) return;
  const BackupSource source = FindBackupSource(frame.CheckedNames(), kind);
  if (!source.ok) {
    ShowMessageBox(source.message, "Quarn Flash");
    return;
  }
  frame.SetMenuState(0);
  const QString suggested =
      QFile::decodeName(QByteArray::fromStdString(SuggestedBackupName(source.entry, kind)));
  const QString path = AskTarget(frame, QStringLiteral("Game Backup As..."), suggested,
                                 kind == BackupKind::kGame ? kGameFilter : QString());
  FileTableEntry entry;
  const std::string name = source.entry.Name();
  if (path.isEmpty() || !frame.App().AllLinkFlags() || FindTableEntry(name, entry) == 0) {
    frame.SetMenuState(2);
    return;
  }
  frame.SetStatusText(QStringLiteral("Backuping file..."));
  g_nBackupTotal = entry.size >> 11;
  g_BackupParams.name = name;
  g_BackupParams.path = QFile::encodeName(path).toStdString();
  StartCartJob(frame, kJobBackup, BackupGameThread, &g_BackupParams, g_nBackupTotal);
}

void DumpCartridge(CMainFrame& frame, std::uint32_t megabytes) {
  frame.SetMenuState(0);
  const QString path = AskTarget(frame, QStringLiteral("Cart Backup As..."), {}, kGameFilter);
  // Cancelled: the menus stay gray until the next tick finds the cartridge again.
  if (path.isEmpty()) return;
  frame.SetStatusText(QStringLiteral("Backuping cart..."));
  g_nBackupTotal = megabytes * 64;
  g_BackupParams.path = QFile::encodeName(path).toStdString();
  g_BackupParams.sizeMB = megabytes;
  StartCartJob(frame, kJobDump, DumpOriginalCartThread, &g_BackupParams, g_nBackupTotal);
}

}  // namespace

void CMainFrame::OnBackupGame() {
  BackupCartFile(*this, BackupKind::kGame);
}

void CMainFrame::OnFolderBackup() {
  BackupCartFile(*this, BackupKind::kOtherFile);
}

void CMainFrame::OnOriginalCart32() {
  DumpCartridge(*this, 4);
}

void CMainFrame::OnOriginalCart64() {
  DumpCartridge(*this, 8);
}

void CMainFrame::OnOriginalCart128() {
  DumpCartridge(*this, 16);
}

void CMainFrame::OnOriginalCart256() {
  DumpCartridge(*this, 32);
}
