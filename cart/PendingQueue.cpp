/*
 * Holds the files added but not yet written, newest at the front. QueuePendingFile copies the
 * image and takes over the caller's reserved page lists. FindPendingFile and UnlinkPendingFile
 * match a node by its key, which is the title when there is one and the name otherwise.
 */
#include "cart/PendingQueue.h"

#include <algorithm>
#include <new>

#include "cart/CartTables.h"

PendingQueue g_pPendingFiles;

int QueuePendingFile(PageList& romPages, PageList& savePages, const std::uint8_t* data,
                     std::uint32_t size, const std::string& name, const std::string& title) {
  try {
    PendingFile node;
    node.name = name.substr(0, kPendingNameMax);
    node.title = title.substr(0, kRomTitleSize);
    node.size = size;
    // Rounds up to whole pages: a size of 5000 gives 6144.
    const std::uint32_t rounded = (size + kPageDataSize - 1) / kPageDataSize * kPageDataSize;
    // One copy of the image; only the rest of its last page is filled with 0xFF.
    node.data.resize(rounded);
    std::copy_n(data, size, node.data.begin());
    std::fill(node.data.begin() + size, node.data.end(), 0xFF);
    // The push happens inside the try block, so a failed allocation leaves the queue unchanged.
    g_pPendingFiles.push_front(std::move(node));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // The page lists move only once the node is in the queue, so on bad_alloc the caller still holds
  // them.
  PendingFile& head = g_pPendingFiles.front();
  head.romPages = std::move(romPages);
  head.savePages = std::move(savePages);
  // Clearing the moved-from lists leaves the caller with empty lists in a known state.
  romPages.clear();
  savePages.clear();
  return 1;
}

PendingFile* FindPendingFile(const std::string& name) {
  for (PendingFile& node : g_pPendingFiles) {
    if (node.Key() == name) {
      return &node;
    }
  }
  return nullptr;
}

PageList UnlinkPendingFile(const std::string& name, PageList& saveOut, bool* found) {
  const auto it = std::find_if(g_pPendingFiles.begin(), g_pPendingFiles.end(),
                               [&](const PendingFile& node) { return node.Key() == name; });
  if (found) {
    *found = it != g_pPendingFiles.end();
  }
  if (it == g_pPendingFiles.end()) {
    return PageList();
  }
  // Both lists are moved out before erase destroys the node.
  PageList romPages = std::move(it->romPages);
  saveOut = std::move(it->savePages);
  g_pPendingFiles.erase(it);
  return romPages;
}
