// Changes that wait in PC memory for the next Update All: queued files, IGF areas, and
// entries marked pending by a new name or save size. Once the cart's tables are read again
// (a refresh, the read after a new client upload, a restore) they no longer match the
// tables, and a later Update All would write part of them and stop; so they go together,
// and never unsaid.
#pragma once

#include <cstddef>
#include <string>

// How many files have waiting changes: the names among the queued files, the IGF records
// and the pending entries of the listed slots.
std::size_t CountPendingChanges();
// Of those, how many the restore file's table holds no entry of: after a table write that
// was cut short, the restore brings the others back, and only these are lost with the
// tables the next read replaces. All of them when there is no restore file to read.
std::size_t CountPendingChangesOutsideRestoreFile();
// Empties the queue, the IGF records, the moved save areas and the pages held for the next
// table write, and zeroes g_nPendingBytes (the tables in memory were replaced).
void DropPendingChanges();
// g_nPendingBytes again from the files still queued (after an Update All that stopped).
void RecountPendingBytes();

// The question a command asks before it drops `count` waiting files.
std::string DropPendingQuestion(std::size_t count);
// What the monitor says after it dropped `count` waiting files by itself.
std::string DroppedPendingText(std::size_t count);
