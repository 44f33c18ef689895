// Which shared libraries the program binds at start for the USB driver and the archive
// entry points, and the loading itself over an explicit list of names.
#pragma once

#include <string>
#include <vector>

#include "link/NewQuarnLink.h"

struct DriverLibraryNames {
  std::vector<std::string> d2xx;   // tried in order; the first that loads is used
  std::vector<std::string> unrar;  // likewise
};

// $QUARN_D2XX_LIBRARY (when set), the vendor's D2XX library, then ours; for the
// archive: $QUARN_UNRAR_LIBRARY when set, else ours.
DriverLibraryNames DefaultDriverLibraryNames();

// Loads the first loadable library of each list and resolves every entry point into the
// link's table. 1 on success; on the first missing piece shows its message and returns 0.
int LoadDriverLibraries(CNewQuarnLink& link, const DriverLibraryNames& names);
