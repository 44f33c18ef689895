// A count of the image bytes that the searches of the image preparation have gone over on
// this thread. Benchmarks and tests read it to tell how many whole passes over an image a
// preparation made.
#pragma once

#include <cstdint>

std::uint64_t ImageBytesScanned();
void ResetImageBytesScanned();
// Called by every search with the bytes it went over.
void CountImageBytesScanned(std::uint64_t bytes);
