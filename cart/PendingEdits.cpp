/*
 * Looks up pending files by title, renames a table entry together with its queued file and IGF
 * record, and packs the file table. A rename goes through the queue first and falls back to
 * renaming only the IGF record when no queued file carries the old key.
 */
#include "cart/PendingEdits.h"

#include "cart/CartTables.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/PendingQueue.h"

int FindPendingFileName(const std::string& title, std::string& nameOut) {
  for (const PendingFile& node : g_pPendingFiles) {
    if (node.title == title) {
      nameOut = node.name;
      return 1;
    }
  }
  return 0;
}

std::uint8_t* FindPendingFileData(const std::string& title, std::uint32_t& sizeOut) {
  for (PendingFile& node : g_pPendingFiles) {
    if (node.title == title) {
      // RoundedSize is the length of the node's buffer, which is a whole number of pages.
      sizeOut = node.RoundedSize();
      return node.data.data();
    }
  }
  return nullptr;
}

namespace {

void RenameIgfRecord(const std::string& oldName, const std::string& newName) {
  if (IgfRecord* record = FindIgfRecord(oldName)) {
    // The record's name is cut to kEntryNameSize - 1 characters.
    record->name = newName.substr(0, kEntryNameSize - 1);
  }
}

}  // namespace

int RenamePendingFile(const std::string& oldName, const std::string& newName) {
  PendingFile* node = FindPendingFile(oldName);
  if (!node) {
    return 0;
  }
  // A node with a title is keyed by that title, so the title takes the new name. A node without
  // one is keyed by its name.
  if (!node->title.empty()) {
    node->title = newName.substr(0, kEntryNameSize - 1);
  } else {
    node->name = newName.substr(0, kPendingNameMax);
  }
  RenameIgfRecord(oldName, newName);
  return 1;
}

int RenameEntry(const std::string& oldName, const std::string& newName) {
  FileTableEntry* entry = FindTableEntryPtr(oldName);
  if (entry == nullptr || !entry->IsUsed()) {
    return 0;
  }
  // A committed game edited in the IGF editor, or one pending again after a save-size
  // change, has an IGF record but no queued file: the record follows the name all the same.
  if (!RenamePendingFile(oldName, newName)) {
    RenameIgfRecord(oldName, newName);
  }
  entry->SetName(newName);
  return 1;
}

void CompactFileTable() {
  // The copy is needed because entries move down inside the same table. Slots that are not
  // refilled stay as default FileTableEntry values.
  const FileTable aside = g_FileTable;
  g_FileTable.fill(FileTableEntry());
  std::size_t next = 0;
  for (const FileTableEntry& entry : aside) {
    if (entry.IsUsed()) {
      g_FileTable[next++] = entry;
    }
  }
}
