// Update All: writes the queued files, their fresh save areas, the save areas that a
// save-size change moved (fresh too) and the IGF areas, the restore file, then the cart's
// page map and file table with every entry committed. A queued file is written only over
// the pending entry it was added as (its first data and save pages), an IGF record only
// over its game's area; anything else stops the job with code 1. The queued files, moved
// areas and IGF records leave the memory (and the files the pending byte count) only once
// the cart's table holds them; a job that stops keeps every one of them.
#pragma once

// The job's thread body; the return value is the thread's exit code (always 0).
unsigned UpdateCartThread(void* parameter);
