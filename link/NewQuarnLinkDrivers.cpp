// The link object's driver slots: loading the libraries, releasing them, and binding entry
// points that live in the process itself.
#include <dlfcn.h>

#include "link/DriverLoader.h"
#include "link/NewQuarnLink.h"

int CNewQuarnLink::LoadDrivers() {
  return LoadDriverLibraries(*this, DefaultDriverLibraryNames());
}

void CNewQuarnLink::FreeDrivers() {
  for (void** library : {&m_hDriverDll, &m_hUnrarDll}) {
    if (*library != nullptr) {
      dlclose(*library);
      *library = nullptr;
    }
  }
  BindD2xx(D2xxEntryPoints{});
#define QUARN_CLEAR_UNRAR(name, result, parameters, arguments) m_pfn##name = nullptr;
  QUARN_UNRAR_ENTRY_POINTS(QUARN_CLEAR_UNRAR)
#undef QUARN_CLEAR_UNRAR
}

void CNewQuarnLink::BindD2xx(const D2xxEntryPoints& entryPoints) {
#define QUARN_BIND_D2XX(name, parameters, arguments) m_pfn##name = entryPoints.name;
  QUARN_D2XX_ENTRY_POINTS(QUARN_BIND_D2XX)
#undef QUARN_BIND_D2XX
  // The entry points live in the process itself: its own handle stands for the library,
  // so FreeDrivers can release it like any other.
  if (m_hDriverDll == nullptr && entryPoints.FT_Write != nullptr) {
    m_hDriverDll = dlopen(nullptr, RTLD_NOW);
  }
}
