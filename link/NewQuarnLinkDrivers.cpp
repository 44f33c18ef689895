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
  m_pfnRAROpenArchive = nullptr;
  m_pfnRARCloseArchive = nullptr;
  m_pfnRARReadHeader = nullptr;
  m_pfnRARProcessFile = nullptr;
  m_pfnRARGetDllVersion = nullptr;
}

void CNewQuarnLink::BindD2xx(const D2xxEntryPoints& entryPoints) {
  m_pfnFT_Write = entryPoints.FT_Write;
  m_pfnFT_Read = entryPoints.FT_Read;
  m_pfnFT_Open = entryPoints.FT_Open;
  m_pfnFT_OpenEx = entryPoints.FT_OpenEx;
  m_pfnFT_ListDevices = entryPoints.FT_ListDevices;
  m_pfnFT_Close = entryPoints.FT_Close;
  m_pfnFT_ResetDevice = entryPoints.FT_ResetDevice;
  m_pfnFT_Purge = entryPoints.FT_Purge;
  m_pfnFT_SetTimeouts = entryPoints.FT_SetTimeouts;
  m_pfnFT_SetFlowControl = entryPoints.FT_SetFlowControl;
  m_pfnFT_SetDivisor = entryPoints.FT_SetDivisor;
  m_pfnFT_SetDataCharacteristics = entryPoints.FT_SetDataCharacteristics;
  m_pfnFT_GetQueueStatus = entryPoints.FT_GetQueueStatus;
  // The entry points live in the process itself: its own handle stands for the library,
  // so FreeDrivers can release it like any other.
  if (m_hDriverDll == nullptr && entryPoints.FT_Write != nullptr) {
    m_hDriverDll = dlopen(nullptr, RTLD_NOW);
  }
}
