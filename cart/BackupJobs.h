// The backup jobs: a cart file back to a PC file (a game without its save patches and IGF
// hooks), and a plain cartridge in the GBA dumped to a PC file. Either PC file takes the
// place of an earlier one at its path only once the whole content has arrived and the
// client has answered after the last read; a failed or cut job leaves the earlier file.
#pragma once

// File backup: `parameter` is a BackupThreadParams (name and PC path).
unsigned BackupGameThread(void* parameter);
// Cartridge dump: `parameter` is a BackupThreadParams (PC path and sizeMB).
unsigned DumpOriginalCartThread(void* parameter);
