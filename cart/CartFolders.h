// The two folders the cart engine writes into: the program folder (the restore file) and
// the default folder (automatic save backups). The program sets them at start-up; a job
// thread reads them as copies.
#pragma once

#include <string>

#include "cart/JobSignals.h"

extern SharedText g_szAppDir;      // ends with a separator
extern SharedText g_szDefaultDir;  // may or may not end with one

// `folder` and `name` joined with one separator between them.
std::string JoinFolder(const std::string& folder, const std::string& name);
