// Signals the client upload shares with the 500 ms monitor.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<std::uint32_t> g_bLoaderBusy;    // the upload thread runs
extern std::atomic<std::uint32_t> g_nLoaderStep;    // 0..5, the step the monitor shows
extern std::atomic<std::uint32_t> g_bLoaderNeeded;  // 1: upload at the next connection

// Codes 1025..1029 give steps 1..5; any other code leaves the step unchanged.
void SetLoaderStep(std::uint32_t code);

// The monitor's texts for steps 1..5 (empty for 0 and out-of-range steps).
const char* LoaderStepText(std::uint32_t step);
