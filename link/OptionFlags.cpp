/*
 * Defines the four option flags; each starts at zero, so speed mode starts at Full.
 */
#include "link/OptionFlags.h"

std::atomic<std::uint8_t> g_bRunAtStartup{0};
std::atomic<std::uint8_t> g_bIgf{0};
std::atomic<std::uint8_t> g_nSpeedMode{0};
std::atomic<std::uint8_t> g_bAutoBackupSave{0};
