// Writing a game's IGF area from its record in PC memory to the pages the record holds.
#pragma once

#include "cart/FileTableEntry.h"
#include "cart/IgfRecords.h"

// Whether the record holds the IGF area of `entry`: a used entry of the record's name whose
// area starts on the record's first page (a record that holds no pages yet has none to
// differ), with an area in the record to write.
bool IsRecordOfEntry(const IgfRecord& record, const FileTableEntry& entry);
// Writes the record's area (at most the size its entry gives it) with the entry's savePage as
// tag; false when no entry of the record's name has its IGF area on the record's first page,
// or the record holds no area. A lost link raises LinkLostError.
bool WriteIgfArea(const IgfRecord& record);
