// Walking an archive's blocks: opening it, checking its signature and main header, and
// finding each member's file header in turn.
#pragma once

#include "unrar/UnpackState.h"

// Opens the archive (from archivePath unless input is already set), checks its
// signature, sets up the unpacker when withUnpacker (a listing needs none) and moves to
// the first block. Logs and returns false on failure.
bool OpenArchive(UnpackState& state, bool withUnpacker);

// Reads the signature and the main header; false for anything that is not a plain RAR
// archive.
bool CheckArchiveSignature(UnpackState& state);

// Finds the next file header (other blocks, sub-blocks included, are passed over) and
// reads its name; the input is left at the member's packed data. Returns the header
// bytes read, or 0 when no file header is left.
int ReadRarBlock(UnpackState& state);
