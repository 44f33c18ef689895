// Members stored without compression.
#pragma once

#include "unrar/RarPackedStream.h"
#include "unrar/UnpackState.h"

// Reads the packed data of a stored member into the output (the wanted member only).
void CopyStoredFile(UnpackState& state, PackedStream& stream);
