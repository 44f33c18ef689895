#include "cart/PendingEdits.h"

#include "cart/CartTables.h"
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
      sizeOut = node.RoundedSize();
      return node.data.data();
    }
  }
  return nullptr;
}

int RenamePendingFile(const std::string& oldName, const std::string& newName) {
  PendingFile* node = FindPendingFile(oldName);
  if (!node) {
    return 0;
  }
  if (!node->title.empty()) {
    node->title = newName.substr(0, kEntryNameSize - 1);
  } else {
    node->name = newName.substr(0, kPendingNameMax);
  }
  if (IgfRecord* record = FindIgfRecord(oldName)) {
    record->name = newName.substr(0, kEntryNameSize - 1);
  }
  return 1;
}

void CompactFileTable() {
  const FileTable aside = g_FileTable;
  g_FileTable.fill(FileTableEntry());
  std::size_t next = 0;
  for (const FileTableEntry& entry : aside) {
    if (entry.IsUsed()) {
      g_FileTable[next++] = entry;
    }
  }
}
