// The backup jobs: a cart file back to a PC file (a game without its save patches and IGF
// hooks), and a plain cartridge in the GBA dumped to a PC file.
#pragma once

// File backup: `parameter` is a BackupThreadParams (name and PC path).
unsigned BackupGameThread(void* parameter);
// Cartridge dump: `parameter` is a BackupThreadParams (PC path and sizeMB).
unsigned DumpOriginalCartThread(void* parameter);
