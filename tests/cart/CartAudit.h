// What a user expects of the cart after any sequence of commands, read from the cart itself
// (its NOR tables, NAND pages and SRAM, not the program's memory): every listed file holds
// its own bytes, every game the save last put there (in SRAM while the live-save record names
// it, else in its area), the record gives no game another game's save, every page the page
// map calls used belongs to exactly one area of one entry (or to a bad block) and every page
// an entry holds is used: the free count is what the entries leave.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "cart/CartTables.h"
#include "cart/IgfRecords.h"
#include "tests/cart/CartOnCable.h"

namespace cart_test {

class CartAudit {
 public:
  explicit CartAudit(CartOnCable& rig) : m_rig(&rig) {}

  // The bytes a file on the cart must hold, by its table name.
  void Expect(const std::string& name, Bytes data) { m_files[name] = std::move(data); }
  void Forget(const std::string& name) {
    m_files.erase(name);
    m_saves.erase(name);
    m_igf.erase(name);
  }
  // Expects nothing: a cart formatted anew.
  void Clear() {
    m_files.clear();
    m_saves.clear();
    m_igf.clear();
    m_played.clear();
  }
  // The save a game must have on the cart, and the bytes its IGF area must hold.
  void ExpectSave(const std::string& name, Bytes save) { m_saves[name] = std::move(save); }
  void ExpectIgf(const std::string& name, Bytes area) { m_igf[name] = std::move(area); }
  // The game was played: its save is in SRAM, and the live-save record names its area.
  void Played(const std::string& name, Bytes save) {
    m_played = name;
    ExpectSave(name, std::move(save));
  }
  // The game's save carried to an area of `bytes`: cut, or filled up with 0xFF (all 0xFF
  // when no save of it is known).
  Bytes SaveCarriedTo(const std::string& name, std::size_t bytes) const {
    const auto known = m_saves.find(name);
    Bytes save = known == m_saves.end() ? Bytes() : known->second;
    save.resize(bytes, 0xFF);
    return save;
  }

  // "" when the cart's tables and pages are as the user expects; else the first fault.
  std::string Check() {
    const FileTable table = m_rig->NorFileTable();
    const PageMap map = m_rig->NorPageMap();
    m_liveOwner = m_rig->LiveSaveOwner();
    m_owned.clear();
    std::set<std::string> listed;
    for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
      const FileTableEntry& e = table[slot];
      if (!e.IsUsed()) continue;
      const std::string name = e.Name();
      listed.insert(name);
      if (std::string wrong = Entry(e); !wrong.empty()) return name + ": " + wrong;
    }
    for (const auto& [name, data] : m_files) {
      if (!listed.count(name)) return name + " is not in the cart's table";
    }
    if (std::string wrong = LiveSaveFault(table); !wrong.empty()) return wrong;
    return MapFault(map);
  }

  // The pages a committed entry's areas hold on the cart, as the audit found them.
  const std::set<std::uint32_t>& Owned() const { return m_owned; }

 private:
  static std::uint32_t PagesFor(std::uint64_t bytes) {
    return static_cast<std::uint32_t>((bytes + kPageDataSize - 1) / kPageDataSize);
  }

  std::string Claim(const char* what, std::uint32_t page) {
    if (page >= kNandPages) return std::string(what) + " runs past the NAND";
    if (!m_owned.insert(page).second) {
      return std::string(what) + " shares page " + std::to_string(page);
    }
    return "";
  }

  // Claims `count` pages of the chain from `first`, through the pages' own links.
  std::string ClaimChain(const char* what, std::uint32_t first, std::uint32_t count) {
    std::uint32_t page = first;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (std::string wrong = Claim(what, page); !wrong.empty()) return wrong;
      page = m_rig->SpareWord(page, 4);
    }
    return "";
  }

  std::string Entry(const FileTableEntry& e) {
    if (e.IsPending()) return "is pending on the cart";
    const auto known = m_files.find(e.Name());
    if (known == m_files.end()) return "is not a file the user put there";
    if (e.size != known->second.size()) return "has the size " + std::to_string(e.size);
    if (m_rig->ChainData(e.romPage, e.size) != known->second) return "holds other bytes";
    std::string wrong = ClaimChain("data", e.romPage, PagesFor(e.size));
    if (wrong.empty() && e.savePage != kNoPage) wrong = SaveArea(e);
    const bool igf = e.Kind() == kKindGame && (e.igfState & 0x0F) != 0 && e.igfPage != 0 &&
                     e.igfPage != kNoPage;
    if (wrong.empty() && igf) {
      wrong = ClaimChain("IGF area", e.igfPage, PagesFor(e.igfDesc & kIgfSizeMask));
    }
    const auto area = m_igf.find(e.Name());
    if (wrong.empty() && area != m_igf.end() &&
        m_rig->ChainData(e.igfPage, static_cast<std::uint32_t>(area->second.size())) !=
            area->second) {
      wrong = "the IGF area holds other bytes";
    }
    return wrong;
  }

  // Whether the live-save record names the area from `page`.
  bool LiveNames(std::uint32_t page) const { return m_liveOwner && *m_liveOwner == page << 16; }

  std::string SaveArea(const FileTableEntry& e) {
    Bytes save;
    for (std::uint32_t i = 0; i < e.savePages; ++i) {
      if (std::string wrong = Claim("save area", e.savePage + i); !wrong.empty()) return wrong;
      const Bytes page = m_rig->PageData(e.savePage + i);
      save.insert(save.end(), page.begin(), page.end());
      const std::uint32_t next = i + 1 < e.savePages ? e.savePage + i + 1 : 0xFFFFFFFFu;
      if (m_rig->SpareWord(e.savePage + i, 4) != next) return "the save area links out of itself";
    }
    if (LiveNames(e.savePage) && e.Name() == m_played) {
      save = m_rig->cable.Cart().ReadSram(0, static_cast<std::uint32_t>(save.size()));
    }
    const auto known = m_saves.find(e.Name());
    if (known != m_saves.end() && known->second != save) return "the save area holds other bytes";
    return "";
  }

  // The record may name an area no game has (a loader has nothing to take it for), or the
  // area of the game that was played; never another game's.
  std::string LiveSaveFault(const FileTable& table) const {
    const auto owner =
        std::find_if(table.begin(), table.begin() + kListedSlots, [this](const FileTableEntry& e) {
          return e.IsUsed() && e.savePage != kNoPage && LiveNames(e.savePage);
        });
    if (owner == table.begin() + kListedSlots || owner->Name() == m_played) return "";
    return "the live-save record gives " + owner->Name() + " the save of " +
           (m_played.empty() ? std::string("no game") : m_played);
  }

  std::string MapFault(const PageMap& map) {
    for (std::uint32_t page = 0; page < kNandPages; ++page) {
      const bool bad = m_rig->cable.Cart().IsBadBlock(page / kPagesPerBlock);
      if (map[page] == kPageFree) {
        if (m_owned.count(page)) return "page " + std::to_string(page) + " is owned but free";
      } else if (!m_owned.count(page) && !bad) {
        return "page " + std::to_string(page) + " is used but owned by no entry";
      }
    }
    return "";
  }

  CartOnCable* m_rig;
  std::map<std::string, Bytes> m_files;
  std::map<std::string, Bytes> m_saves;
  std::map<std::string, Bytes> m_igf;
  std::set<std::uint32_t> m_owned;
  std::string m_played;                      // the game whose save was put in SRAM last
  std::optional<std::uint32_t> m_liveOwner;  // the record's owner word, while it is set
};

}  // namespace cart_test
