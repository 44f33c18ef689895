/*
 * Picks the source for a backup from the checked names. Only the first name is looked up, and it
 * must be a committed file of the wanted kind; otherwise a message says why. The suggested name
 * adds the kind's extension and passes through SafeFileName.
 */
#include "app/monitor/core/BackupSource.h"

#include "cart/FileTable.h"

namespace {

bool IsWanted(const FileTableEntry& entry, BackupKind kind) {
  // The flags hold the kind and the pending bits: a committed game has 0, a committed other
  // file 1.
  return entry.flags == (kind == BackupKind::kGame ? kKindGame : kKindOther);
}

}  // namespace

BackupSource FindBackupSource(const std::vector<std::string>& checked, BackupKind kind) {
  BackupSource source;
  if (checked.empty()) {
    source.message =
        kind == BackupKind::kGame ? "No Game or File selected!" : "No Game or File Selected!";
    return source;
  }
  // A name missing from the table, and an entry of the other kind or with pending bits set, both
  // get the same message.
  if (FindTableEntry(checked.front(), source.entry) == 0 || !IsWanted(source.entry, kind)) {
    source.message = kind == BackupKind::kGame ? "No Game selected!" : "No cart file selected!";
    return source;
  }
  source.ok = true;
  return source;
}

std::string SuggestedBackupName(const FileTableEntry& entry, BackupKind kind) {
  const std::string ext = kind == BackupKind::kGame ? std::string("gba") : entry.Ext();
  return SafeFileName(entry.Name() + "." + ext);
}
