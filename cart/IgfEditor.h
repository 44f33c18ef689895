// The IGF editor's work on the engine, without any window: which games it opens and what
// it shows (the key masks, the cheat rows, whether the hooks can be switched), and what OK
// does with the result: switching a queued game's hooks on or off, storing the keys and
// rebuilding the game's IGF area (IgfPage plus rows) with new pages. Everything stays in
// PC memory; Update All carries it to the cart.
//
// Every outcome but a success leaves the file table, the page map, the IGF records and the
// queued image as they were. Link work (reading a game's area from the cart) comes before
// any change, and a lost link is caught here and reported as an outcome.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cart/CheatEntry.h"
#include "cart/FileTableEntry.h"
#include "cart/imageprep/IgfPageLayout.h"

// How an opening ends.
enum class IgfOpenResult {
  kNothing,         // no such entry, not a game, or a game on the cart without hooks
  kNoIgfFunction,   // a queued game in which no key read was found (IGF state 0x80)
  kOpen,            // the dialog may open: g_CheatTable and g_nCheatCount hold the rows
  kAreaUnreadable,  // the game's IGF area on the cart could not be read whole
  kLinkLost,        // the cable was pulled or the GBA stopped answering
};

// What the editor found when it opened a game; handed back to ApplyIgfEdit after OK.
struct IgfOpening {
  IgfOpenResult result = IgfOpenResult::kNothing;
  std::string name;
  // The game's image is on the cart (committed, or pending without a queued image, as a
  // save-size change leaves it): its hooks cannot be switched and its area is read from
  // the cart. Editing such a game needs the link.
  bool onCart = false;
  bool hooked = false;   // IGF state 1: the "IGF Function" box starts checked
  IgfKeyMasks masks;     // the entry's masks when hooked, else the defaults
  FileTableEntry entry;  // the entry as it was, to tell whether it changed meanwhile
};

// Steps before the dialog that need no link: finds the game by name and sorts it out.
// g_CheatTable is not touched.
IgfOpening FindIgfGame(const std::string& name);

// Fills g_CheatTable and g_nCheatCount with the rows of an opening that FindIgfGame let
// open: from the game's IGF record, or (a game on the cart without a record) from the
// cart, checked page by page. On kAreaUnreadable or kLinkLost the count is 0.
IgfOpenResult LoadIgfRows(IgfOpening& opening);

// What the dialog hands back after OK.
struct IgfEdit {
  bool igfFunction = false;          // the "IGF Function" box
  IgfKeyMasks masks;                 // after the key texts were matched
  std::span<const CheatEntry> rows;  // at most 20480
};

// How OK ends.
enum class IgfApplyResult {
  kStored,         // keys and rows stored in the game's area
  kKeysOnly,       // a game without hooks: keys stored, no area for the rows
  kHooksOn,        // hooks switched on; keys and rows stored
  kHooksOff,       // hooks switched off; keys and rows dropped
  kNoIgfFunction,  // switching on found no key read: the game is marked 0x80
  kGone,           // the game is no longer in the table as it was opened
  kNoSpace,        // no free blocks for the new area
  kNoMemory,
  kBadIgfPage,      // the IgfPage's hook count is not 1 to 16, or its undo records do
                    // not fit the image
  kAreaUnreadable,  // the area's first page or block chain could not be read from the cart
  kLinkLost,
  kTooManyRows,
};

IgfApplyResult ApplyIgfEdit(const IgfOpening& opening, const IgfEdit& edit);

// The IGF area of `rows` cheat rows: the IgfPage and 24 bytes a row.
constexpr std::uint32_t IgfAreaSize(std::size_t rows) {
  return static_cast<std::uint32_t>(kIgfPageSize + kCheatEntrySize * rows);
}
// Whether an entry's area size is one the adds and the editor make: 2048 + 24 x rows with
// at most 20480 rows.
bool IsIgfAreaSize(std::uint32_t size);
