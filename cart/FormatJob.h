// Format: erases the NOR units of loader, logo and tables, every good NAND block, and the
// live-save record.
#pragma once

// The job's thread body; the return value is the thread's exit code (always 0).
unsigned FormatCartThread(void* parameter);
