// The user's four option flags, loaded at start-up and switched by the option commands;
// read by the page writer (speed mode) and the jobs (IGF, automatic save backup).
// Shared between the window thread and a job thread, so atomics.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<std::uint8_t> g_bRunAtStartup;
extern std::atomic<std::uint8_t> g_bIgf;
extern std::atomic<std::uint8_t> g_nSpeedMode;  // 0 "Full", 1 "Compatibilty"
extern std::atomic<std::uint8_t> g_bAutoBackupSave;
