#include "cart/AddImage.h"

#include <algorithm>
#include <new>
#include <span>

#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/PageAllocator.h"
#include "cart/PendingQueue.h"
#include "cart/imageprep/IgfHooks.h"
#include "cart/imageprep/SaveTypeDetect.h"
#include "link/OptionFlags.h"

namespace {

constexpr std::uint32_t kRomTitleOffset = 0xA0;
constexpr std::uint32_t kSavePatchRoom = 188;

std::uint32_t PagesFor(std::uint64_t bytes) {
  return static_cast<std::uint32_t>((bytes + kPageDataSize - 1) / kPageDataSize);
}

// What an add has reserved so far, given back when a later step fails.
struct Reservation {
  std::size_t slot = 0;
  PageList romPages;
  PageList savePages;
  PageList igfPages;
  std::string igfRecordName;  // the record this add made, if any

  int Fail(int code) {
    ReleasePageList(romPages);
    ReleasePageList(savePages);
    ReleasePageList(igfPages);
    if (!igfRecordName.empty()) {
      RemoveIgfRecord(igfRecordName);
    }
    g_FileTable[slot] = FileTableEntry();
    g_nCartError = code;
    return 0;
  }
};

int Fail(int code) {
  g_nCartError = code;
  return 0;
}

// The game's name: the 12-byte title of its ROM header, or the first 12 characters of the
// file title when the header's title starts with 0.
std::string RomTitle(std::span<const std::uint8_t> image, const std::string& fileTitle) {
  const char* at = reinterpret_cast<const char*>(image.data() + kRomTitleOffset);
  std::string title(at, std::find(at, at + kRomTitleSize, '\0'));
  return title.empty() ? fileTitle.substr(0, kRomTitleSize) : title;
}

// Hooks the game's key reads into a new IGF record when the IGF option is on.
void HookGame(std::span<std::uint8_t> image, std::uint32_t size, FileTableEntry& e,
              Reservation& held) {
  if (!g_bIgf) {
    e.igfState = 0;
    return;
  }
  const std::string name = e.Name();
  std::uint8_t* page = AddIgfRecord(name);
  if (!page) {
    return;  // igfState stays 0xFF
  }
  std::uint32_t used = 0;
  const std::uint8_t hooks = PatchIgf(image, size, std::span(page, kIgfFirstPageBytes), used);
  if (hooks > 0) {
    held.igfRecordName = name;
    e.resetMask = 0x0103;
    e.igfMask1 = 0x0302;
    e.igfMask2 = 0x0301;
    e.igfState = 1;
    // The entry keeps the hook count in four bits; sixteen hooks are kept as fifteen
    // rather than wrapping to "none" (the IGF page holds the true count).
    const std::uint32_t storedHooks = std::min<std::uint32_t>(hooks, 15);
    e.igfDesc = (storedHooks << 28) | kIgfFirstPageBytes;
  } else {
    RemoveIgfRecord(name);
    e.igfPage = 0;
    e.igfState = 0x80;
  }
}

}  // namespace

std::size_t GameImageBufferSize(std::uint32_t length) {
  return (static_cast<std::size_t>(length) + 255) / 256 * 256 + kSavePatchRoom;
}

int AddImageToSlot(std::size_t slot, std::span<std::uint8_t> image, std::uint32_t length, bool game,
                   const std::string& title, const std::string& ext) {
  Reservation held;
  held.slot = slot;
  FileTableEntry e;
  std::uint32_t size = length;
  std::string romTitle;
  if (game) {
    romTitle = RomTitle(image, title);
    if (IsNameInTable(romTitle)) {
      return Fail(kErrNameInCart);
    }
    SaveTypeInfo info;
    PrepareRom(image, size, info);
    e.saveType = info.type;
    e.savePages = static_cast<std::uint16_t>(PagesFor(info.bytes));
    e.SetName(romTitle, kRomTitleSize);
    HookGame(image, size, e, held);
  }

  e.magic = kEntryMagic;
  if (game) {
    e.flags = 0x80;
    g_nLastAddedKind = kKindGame;
  } else {
    e.flags = 0x81;
    e.SetName(title, kEntryNameSize - 1);
    g_nLastAddedKind = kKindOther;
  }
  const std::string name = e.Name();
  g_szCurrentName.Set(name);
  e.SetExt(ext);

  held.romPages = AllocatePages(PagesFor(size));
  if (held.romPages.empty()) {
    return held.Fail(kErrNoSpace);
  }
  if (game) {
    held.savePages = AllocatePages(e.savePages);
    if (e.savePages != 0 && held.savePages.empty()) {
      return held.Fail(kErrNoSpace);
    }
    if (!held.savePages.empty()) {
      e.savePage = held.savePages.front().page;
    }
  }
  if (game && (e.igfState & 0x0F) != 0) {
    held.igfPages = AllocatePages(PagesFor(e.igfDesc & kIgfSizeMask));
    if (held.igfPages.empty()) {
      return held.Fail(kErrNoSpace);
    }
    e.igfPage = held.igfPages.front().page;
    IgfRecord* record = FindIgfRecord(name);
    if (!record) {
      return held.Fail(kErrNoMemory);
    }
    record->pages = held.igfPages;
  }
  e.romPage = held.romPages.front().page;
  e.size = size;
  g_FileTable[held.slot] = e;
  PageList romPages = held.romPages;
  PageList savePages = held.savePages;
  if (!QueuePendingFile(romPages, savePages, image.data(), size, name, game ? romTitle : "")) {
    return held.Fail(kErrNoMemory);
  }
  g_nPendingBytes += size;
  return 1;
}
