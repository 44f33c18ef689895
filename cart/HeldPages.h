// Pages that the cart's tables still name while memory has given them up: the save area a
// save-size change moved a game away from, the IGF area the editor rebuilt elsewhere, the
// areas of a file that a Delete takes off the cart. They stay used in g_PageMap, so that no
// add or move is given them while a job could still write them before the cart's table
// stops naming them. The page map of the next table write (Update All, Delete) marks them
// free, and memory follows once the cart holds that map.
#pragma once

#include "cart/CartTables.h"
#include "cart/PageList.h"

// Holds the pages of a page list, or the 64 pages of each block of a block list; they are
// marked used in g_PageMap.
void HoldPages(const PageList& pages);
void HoldBlocks(const PageList& blocks);

// The page map that a table write puts on the cart: `map` with every held page free.
PageMap WithHeldPagesFree(PageMap map);

// After the cart holds the page map of a table write: memory's page map frees the held
// pages and nothing is held any more. The live-save record goes with the save areas given
// up: when it names a held page that no entry of `written` (the file table the cart now
// holds) keeps as its save area, it is cleared. Memory is settled before the record is
// read, so a lost link (LinkLostError) leaves the tables in memory as the cart holds them.
void ReleaseHeldPages(const FileTable& written);

// Nothing held: the page map in memory was read from the cart, or laid down anew.
void ForgetHeldPages();
