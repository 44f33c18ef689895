// The save commands of one game on the cart: Update Save writes a ".sav" file into its save
// area, Delete Save erases the area after asking, and Backup Save copies it to a ".sav"
// file. Each acts only while the link, the client and the cart are there, before its
// dialog and again after it, and says in the status line what came of it.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/NewQuarnApp.h"
#include "app/cartview/NewQuarnView.h"
#include "app/commands/CartCommandChecks.h"
#include "app/commands/LinkCall.h"
#include "app/commands/SaveTexts.h"
#include "app/frame/MainFrame.h"
#include "app/frame/UserPrompts.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "cart/SaveAreas.h"
#include "link/NandGeometry.h"
#include "link/UserMessages.h"

namespace {

constexpr const char* kCaption = "Quarn Flash";
// No save area is larger than one block; a longer save file is cut to it anyway.
constexpr qint64 kMaxSaveFileBytes = kBlockDataSize;

void ShowLinkLost() {
  ShowMessageBox("Abnormal status!", kCaption);
}

// A game on the cart without a save area: there is nothing to write, erase or copy.
bool CheckHasSaveArea(const std::string& name) {
  FileTableEntry entry;
  const bool none = FindTableEntry(name, entry) && IsCommittedEntry(entry) &&
                    entry.Kind() == kKindGame &&
                    (entry.savePage == kNoPage || entry.savePages == 0);
  if (none) ShowMessageBox("No save for this game!", kCaption);
  return !none;
}

// Reads the save file, at most one block of it; `length` is the whole file's.
bool ReadSaveFile(const QString& path, QByteArray& data, qint64& length) {
  if (!IsRegularFile(QFile::encodeName(path).toStdString())) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  length = file.size();
  data = file.read(kMaxSaveFileBytes);
  return file.error() == QFileDevice::NoError;
}

// A file picked by mistake must not overwrite a save: an empty one is refused, and one whose
// size is not the game's save size is written only after a Yes. True when it may be written.
bool ConfirmSaveFileSize(const std::string& name, const QString& path, qint64 length) {
  FileTableEntry entry;
  const bool hasArea = FindTableEntry(name, entry) && entry.savePage != kNoPage;
  const std::uint64_t saveBytes = hasArea ? std::uint64_t{entry.savePages} * kPageDataSize : 0;
  const auto fileBytes = static_cast<std::uint64_t>(length);
  switch (FitSaveFile(fileBytes, saveBytes)) {
    case SaveFileFit::kEmpty:
      ShowMessageBox(CartErrorMessage(kErrEmptyFile), kCaption);
      return false;
    case SaveFileFit::kOtherSize: {
      const std::string file = QFileInfo(path).fileName().toStdString();
      const std::string question = SaveSizeQuestion(file, fileBytes, name, saveBytes);
      return Prompts().AskYesNo(QString::fromStdString(question), QString::fromLatin1(kCaption),
                                false);
    }
    case SaveFileFit::kSameSize:
      break;
  }
  return true;
}

enum class BackupResult { kDone, kFailed, kLinkLost };

// Copies the save to the target; the engine puts the copy in the target's place only once
// it is whole, so a failed backup, or one cut off by the cable, leaves an older file as it
// was.
BackupResult BackupSaveReplacing(const std::string& name, const QString& target) {
  const std::string path = QFile::encodeName(target).toStdString();
  const std::optional<int> copied = CallOnLink([&] { return BackupSave(name, path); });
  if (!copied) return BackupResult::kLinkLost;
  return *copied == 0 ? BackupResult::kFailed : BackupResult::kDone;
}

void BackupSaveOf(CMainFrame& frame, const std::vector<std::string>& names) {
  GateHold hold(frame.Gate());
  if (!hold.Held() || !CheckCartLink(frame.App())) return;
  std::string name;
  if (!TakeFirstName(names, name)) return;
  FileTableEntry entry;
  if (!FindTableEntry(name, entry) || entry.flags != 0) {
    ShowNoGameSelected();
    return;
  }
  if (entry.savePage == kNoPage) {
    ShowMessageBox("No save for this game!", kCaption);
    return;
  }
  frame.SetMenuState(0);
  const QString suggested =
      QDir(DefaultFolder()).filePath(QFile::decodeName(SaveBackupFileName(name).c_str()));
  const QString target = Prompts().SaveFileName(QStringLiteral("Game Save Backup As"), suggested,
                                                QStringLiteral("Save File (*.sav)"));
  if (!target.isEmpty() && CheckCartLink(frame.App())) {
    ShowStatusText("Backuping Save...");
    const BackupResult result = BackupSaveReplacing(name, target);
    ShowStatusText(result == BackupResult::kDone ? "Backup Save OK" : "File can't be backuped");
    if (result == BackupResult::kLinkLost) ShowLinkLost();
  }
  if (frame.App().AllLinkFlags()) frame.SetMenuState(2);
}

// The checked game whose save Update Save and Delete Save work on; false, having said why,
// when there is none.
bool TakeCheckedSaveOwner(CMainFrame& frame, std::string& name) {
  return CheckCartLink(frame.App()) && TakeFirstName(frame.CheckedNames(), name) &&
         CheckHasSaveArea(name);
}

// The status line after a save operation: its own words on success, else the cause the
// engine gave, or the lost link.
void ShowSaveOutcome(const std::optional<int>& done, const std::string& action,
                     const char* success) {
  if (!done) {
    ShowStatusText(SaveFailureText(action, 0));
    ShowLinkLost();
    return;
  }
  ShowStatusText(*done ? success : SaveFailureText(action, g_nCartError));
}

}  // namespace

void CMainFrame::OnUpdateSave() {
  GateHold hold(Gate());
  std::string name;
  if (!hold.Held() || !TakeCheckedSaveOwner(*this, name)) return;
  const QString path =
      Prompts().OpenFileName(QString(), DefaultFolder(), QStringLiteral("Save file (*.sav)"));
  if (path.isEmpty() || !CheckCartLink(App())) return;
  QByteArray data;
  qint64 length = 0;
  if (!ReadSaveFile(path, data, length)) {
    ShowMessageBox("can't open file!", kCaption);
    return;
  }
  if (!ConfirmSaveFileSize(name, path, length) || !CheckCartLink(App())) return;
  ShowStatusText("Update Save...");
  const std::optional<int> written = CallOnLink([&] {
    return WriteSave(name, reinterpret_cast<const std::uint8_t*>(data.constData()),
                     static_cast<std::uint32_t>(data.size()));
  });
  ShowSaveOutcome(written, "Update Save", "Update Save OK");
}

void CMainFrame::OnDeleteSave() {
  GateHold hold(Gate());
  std::string name;
  if (!hold.Held() || !TakeCheckedSaveOwner(*this, name)) return;
  const QString question =
      QStringLiteral("Delete the save of %1?").arg(QString::fromStdString(name));
  if (!Prompts().AskYesNo(question, QString::fromLatin1(kCaption), false)) return;
  if (!CheckCartLink(App())) return;
  ShowStatusText("Deleting Save...");
  const std::optional<int> erased = CallOnLink([&] { return EraseSave(name); });
  ShowSaveOutcome(erased, "Delete Save", "deleting save OK");
}

void CMainFrame::OnBackupSave() {
  BackupSaveOf(*this, CheckedNames());
}

void CMainFrame::OnPopupBackupSave() {
  BackupSaveOf(*this, SelectedNames());
}
