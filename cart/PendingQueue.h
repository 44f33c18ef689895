// The queue of files added but not yet written to the cart, newest first. Each node owns a
// copy of its prepared image and the page lists reserved for it.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "cart/PageList.h"
#include "mem/ImageBuffer.h"

constexpr std::size_t kPendingNameMax = 256;
constexpr std::size_t kRomTitleSize = 12;

struct PendingFile {
  std::string name;        // the entry's table name, at most 256 characters
  ImageBuffer data;        // roundedSize bytes: the image, then 0xFF
  std::uint32_t size = 0;  // bytes of the image (what g_nPendingBytes counts)
  std::string title;       // games: the 12-byte ROM title; other files: empty
  PageList romPages;       // data pages reserved by the add
  PageList savePages;      // save pages (empty for other files and unsaved games)

  std::uint32_t RoundedSize() const { return static_cast<std::uint32_t>(data.size()); }
  // The node's key: its title when it has one, else its name.
  const std::string& Key() const { return title.empty() ? name : title; }
};

using PendingQueue = std::list<PendingFile>;
extern PendingQueue g_pPendingFiles;

// Makes a node holding a copy of `size` bytes of `data` and pushes it at the queue's head;
// 1, or 0 when memory runs out (the lists are then left with the caller).
int QueuePendingFile(PageList& romPages, PageList& savePages, const std::uint8_t* data,
                     std::uint32_t size, const std::string& name, const std::string& title);
// Takes the first node whose key equals `name` off the queue: returns its data page list,
// hands its save page list out through `saveOut`. `found` tells whether a node matched.
PageList UnlinkPendingFile(const std::string& name, PageList& saveOut, bool* found = nullptr);
// The first node whose key equals `name`, or null.
PendingFile* FindPendingFile(const std::string& name);
