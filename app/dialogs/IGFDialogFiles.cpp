// Import and Export of the IGF dialog: the cheat list from and to ".cht" files.
#include <QFile>
#include <QSaveFile>

#include "app/dialogs/CheatFile.h"
#include "app/dialogs/IGFDialog.h"
#include "app/dialogs/IgfDialogState.h"
#include "app/frame/UserPrompts.h"
#include "app/frame/WaitCursor.h"
#include "cart/CartFolders.h"
#include "cart/FileTable.h"
#include "link/UserMessages.h"

namespace {

// A file far larger than any list of 20480 cheats is refused unread.
constexpr qint64 kMaxCheatFileBytes = 64 * 1024 * 1024;
// Shown after SetRows has taken whatever rows ImportCheatText returned, so the list keeps those
// rows.
const char kLongLine[] =
    "The cheat file has a line of 1024 or more characters: the import stopped there.";
const char kTooManyRows[] = "The cheat list holds at most 20480 rows: the import stopped there.";

// decodeName reads the bytes as a local file name, matching how the default folder is stored.
QString FromBytes(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// Fails on a path that is not a regular file, on a failed open, on an oversized file and on a read
// error; `text` is changed only on success.
bool ReadWholeFile(const QString& path, std::vector<char>& text) {
  // Only a regular file is read: a FIFO would hold the window in its open.
  if (!IsRegularFile(QFile::encodeName(path).toStdString())) return false;
  QFile file(path);
  // The size limit is checked right after opening, before any byte is read.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCheatFileBytes) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

// QSaveFile writes to a temporary file and commit replaces the target. A failed open or a short
// write returns before commit, so any existing file is left as it was.
bool WriteWholeFile(const QString& path, const std::string& text) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(text.data(), static_cast<qint64>(text.size())) ==
             static_cast<qint64>(text.size()) &&
         file.commit();
}

}  // namespace

// An empty path means the prompt was cancelled. A file that cannot be read gets a message and
// leaves the list untouched.
void CIGFDialog::OnImport() {
  const QString path =
      Prompts().OpenFileName(QStringLiteral("Open"), FromBytes(g_szDefaultDir.Get()),
                             QStringLiteral("GBA cht file (*.cht)"));
  if (path.isEmpty()) return;
  std::vector<char> text;
  if (!ReadWholeFile(path, text)) {
    ShowMessageBox("Cannot read the cheat file " + path.toStdString() + "!");
    return;
  }
  CheatImport imported;
  {
    // The busy cursor covers the parsing and the filling of the table, and is gone before any
    // message box opens.
    const WaitCursor wait;
    imported = ImportCheatText(std::move(text));
    SetRows(imported.rows);
  }
  // `end` holds a single value, so at most one of these two messages appears.
  if (imported.end == CheatImport::End::kLongLine) ShowMessageBox(kLongLine);
  if (imported.end == CheatImport::End::kTooManyRows) ShowMessageBox(kTooManyRows);
}

void CIGFDialog::OnExport() {
  const std::vector<CheatEntry> entries = Entries();
  // An empty list ends the export without even showing the prompt.
  if (entries.empty()) return;
  // The suggested name is the game's table name made file-safe, with ".cht" added, placed in the
  // default folder.
  const std::string suggested =
      JoinFolder(g_szDefaultDir.Get(), SafeFileName(g_szIgfGameName) + ".cht");
  const QString path = Prompts().SaveFileName(QStringLiteral("IGF Export As"), FromBytes(suggested),
                                              QStringLiteral("cheat file (*.cht)"));
  if (path.isEmpty()) return;
  if (!WriteWholeFile(path, ExportCheatText(entries))) {
    ShowMessageBox("Cannot write the cheat file " + path.toStdString() + "!");
  }
}
