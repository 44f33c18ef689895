// Which cart file a backup command copies: the topmost checked row, a committed game for
// BackUp Game and a committed other file for the File Folder's Backup, and the file name
// its save dialog suggests.
#pragma once

#include <string>
#include <vector>

#include "cart/FileTableEntry.h"

enum class BackupKind { kGame, kOtherFile };

struct BackupSource {
  bool ok = false;
  std::string message;  // when not ok: what the message box says
  FileTableEntry entry;
};

// The source among the checked names (top row first).
BackupSource FindBackupSource(const std::vector<std::string>& checked, BackupKind kind);

// The name the save dialog suggests: "%s.gba" for a game, "%s.%s" for another file, with the
// characters a file name cannot hold replaced by '_'.
std::string SuggestedBackupName(const FileTableEntry& entry, BackupKind kind);
