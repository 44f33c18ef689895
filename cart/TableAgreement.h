// Laying the file table over a page map fetched from the cart. A table write cut short by
// an older program (or a corrupt map) can leave committed entries over a map that calls
// their pages free; the next add would then be given a committed file's blocks. Every
// fetch of the page map therefore keeps the pages of committed entries used, whatever the
// map says, and tells the caller when the two tables disagreed.
#pragma once

// Whether a fetched page map agreed with the file table laid over it.
enum class TableAgreement {
  kAgree,
  kDisagree,  // some committed entry's pages were free in the map; they are kept used now
};

// What the window tells the user when the tables disagreed.
extern const char kTablesIncompleteMessage[];

// For every committed entry of g_FileTable whose data, save or IGF area starts on a page
// that g_PageMap calls free, walks the area's chain on the cart and marks its pages used
// (as many as the entry's sizes say, never past the chain). kDisagree when any entry
// needed it. An area that starts where no area can start (outside the NAND, or not at a
// block's first page) is left alone. A lost link raises LinkLostError.
TableAgreement KeepCommittedPagesUsed();
