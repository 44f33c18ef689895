// Format: erases the NOR units of loader, logo and tables (the file table's before the page
// map's), every good NAND block, and the live-save record. The restore marker is cleared
// before the first erase: the restore file speaks of data the job erases.
#pragma once

// The job's thread body; the return value is the thread's exit code (always 0).
unsigned FormatCartThread(void* parameter);
