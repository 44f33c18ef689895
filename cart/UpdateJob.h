// Update All: writes the queued files, their fresh save areas and the IGF areas, the
// restore file, then the cart's page map and file table with every entry committed.
#pragma once

// The job's thread body; the return value is the thread's exit code (always 0).
unsigned UpdateCartThread(void* parameter);
