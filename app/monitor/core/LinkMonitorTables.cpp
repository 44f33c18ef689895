// What the tables read from the cart say of the last table write. Update All and Delete
// keep the tables they write in the restore file before they write the cart's; a cable
// pulled while the cart's tables were being rewritten leaves them differing from that file
// (or leaves committed files over a page map that calls their pages free, or an entry half
// written, which the fetch leaves out of the list and counts). The user is told
// once per difference, and the commands that would write over the files the restore could
// bring back wait until the tables are restored or the user takes the cart as listed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/monitor/core/LinkMonitor.h"
#include "cart/RestoreFile.h"
#include "cart/TableAgreement.h"

namespace {

const char kFileListIncompleteMessage[] =
    "The cart's file list was not written completely. Use Tools > Restore System to bring back "
    "the files of the last update.";
const char kFlashCaption[] = "Quarn Flash";

// A fingerprint of the in-memory tables, so the same difference is told only once.
std::uint64_t TablesFingerprint() {
  std::uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](std::uint8_t byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  std::uint8_t entry[kFileTableEntrySize];
  for (const FileTableEntry& e : g_FileTable) {
    e.Encode(entry);
    for (std::uint8_t byte : entry)
      mix(byte);
  }
  for (std::uint8_t byte : g_PageMap)
    mix(byte);
  return hash;
}

}  // namespace

void LinkMonitor::CheckFetchedTables(bool mapAgreed, std::size_t damaged) {
  const bool unfinished =
      m_host.RestoreMarkerSet() && TablesMatchRestoreFile() == RestoreFileMatch::kDiffer;
  m_bTablesHeld = unfinished;
  if (!unfinished && mapAgreed && damaged == 0) {
    m_nToldDifference = 0;
    return;
  }
  const std::uint64_t fingerprint = TablesFingerprint();
  if (fingerprint == m_nToldDifference) return;
  m_nToldDifference = fingerprint;
  std::string text = unfinished ? kFileListIncompleteMessage : kTablesIncompleteMessage;
  if (damaged != 0) text += "\n\nDamaged entries not listed: " + std::to_string(damaged) + ".";
  m_host.ShowMessage(text, kFlashCaption);
}
