/*
 * Keeps the contents a cart should hold, file by file, and checks the committed table entries
 * against them. NoteQueued records each queued file's data, a blank save when the file has save
 * pages, and its IGF buffer, while SetSave replaces or forgets a save. Check walks the listed
 * slots and reads each committed entry's data, save and IGF chains through the rig. Each chain
 * must start on a used page, hold the expected bytes, and share no page with any other area.
 */
#include "tests/cart/soak/CartContents.h"

#include <set>

#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/PendingQueue.h"

namespace cart_soak {

namespace {

// Pages needed for `bytes`, rounded up: a single byte needs 1 page, kPageDataSize bytes need 1 and
// one byte more needs 2.
std::uint32_t PagesFor(std::size_t bytes) {
  return static_cast<std::uint32_t>((bytes + kPageDataSize - 1) / kPageDataSize);
}

// The pages of a chain on the cart, `count` of them, followed through the spare links.
std::vector<std::uint32_t> ChainPages(CartOnCable& rig, std::uint32_t first, std::uint32_t count) {
  // Each page's next page is the spare word at offset 4. The walk stops after `count` pages or at
  // a link beyond the NAND, so a broken chain yields fewer pages.
  std::vector<std::uint32_t> pages;
  for (std::uint32_t page = first; pages.size() < count && page < kNandPages;
       page = rig.SpareWord(page, 4)) {
    pages.push_back(page);
  }
  return pages;
}

class EntryCheck {
 public:
  // `claimed` is shared by every area of one Check, so overlapping areas of different entries are
  // caught.
  EntryCheck(CartOnCable& rig, std::set<std::uint32_t>& claimed) : m_rig(rig), m_claimed(claimed) {}

  // "" when the area at `first` holds `bytes`, starts on a used page and shares no page.
  std::string Area(const char* what, std::uint32_t first, const Bytes& bytes) {
    if (first >= kNandPages || g_PageMap[first] != kPageUsed) {
      return std::string(what) + " starts on a page the map calls free";
    }
    if (m_rig.ChainData(first, static_cast<std::uint32_t>(bytes.size())) != bytes) {
      return std::string(what) + " holds other bytes";
    }
    for (const std::uint32_t page : ChainPages(m_rig, first, PagesFor(bytes.size()))) {
      if (!m_claimed.insert(page).second) {
        return std::string(what) + " shares page " + std::to_string(page);
      }
    }
    return "";
  }

 private:
  CartOnCable& m_rig;
  std::set<std::uint32_t>& m_claimed;
};

}  // namespace

void CartContents::NoteQueued() {
  for (const PendingFile& node : g_pPendingFiles) {
    FileTableEntry entry;
    if (!FindTableEntry(node.Key(), entry)) {
      continue;
    }
    KnownFile file;
    // Only the first node.size bytes of the node's buffer belong to the file.
    file.data.assign(node.data.begin(), node.data.begin() + node.size);
    if (!node.savePages.empty()) {
      // A file with save pages is expected to get a blank save of 0xFF bytes, savePages pages
      // long.
      file.save = Bytes(static_cast<std::size_t>(entry.savePages) * kPageDataSize, 0xFF);
    }
    if (const IgfRecord* record = FindIgfRecord(node.Key())) {
      file.igf = record->buffer;
    }
    Note(node.Key(), std::move(file));
  }
}

void CartContents::SetSave(const std::string& name, std::optional<Bytes> save) {
  // operator[] adds the name when it is unknown; nullopt leaves the save out of Check.
  m_files[name].save = std::move(save);
}

const KnownFile* CartContents::Find(const std::string& name) const {
  const auto it = m_files.find(name);
  return it == m_files.end() ? nullptr : &it->second;
}

std::string CartContents::Check(CartOnCable& rig) const {
  std::set<std::uint32_t> claimed;
  EntryCheck check(rig, claimed);
  for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
    const FileTableEntry& entry = g_FileTable[slot];
    if (!IsCommittedEntry(entry)) {
      continue;
    }
    const std::string name = entry.Name();
    const KnownFile* file = Find(name);
    if (!file) {
      return "unknown committed entry " + name;
    }
    std::string wrong = check.Area("data", entry.romPage, file->data);
    // The save is checked only when one is known and the entry has a save page, and the IGF area
    // only when a buffer is known.
    if (wrong.empty() && file->save && entry.savePage != kNoPage) {
      wrong = check.Area("save area", entry.savePage, *file->save);
    }
    if (wrong.empty() && file->igf) {
      wrong = check.Area("IGF area", entry.igfPage, *file->igf);
    }
    if (!wrong.empty()) {
      return name + ": " + wrong;
    }
  }
  return "";
}

}  // namespace cart_soak
