// Writing a game's IGF area from its record in PC memory to the pages the record holds.
#pragma once

#include "cart/IgfRecords.h"

// Writes the record's area (at most the size its entry gives it) with the entry's savePage as
// tag; false when no entry of the record's name has its IGF area on the record's first page,
// or the record holds no area. A lost link raises LinkLostError.
bool WriteIgfArea(const IgfRecord& record);
