// Binding the D2XX driver and the archive library at run time. Each entry point is looked
// up by name in a fixed order; the first one missing stops the start with its message.
#include "link/DriverLoader.h"

#include <dlfcn.h>

#include <cstdlib>

#include "link/UserMessages.h"

namespace {

void* OpenFirst(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      return handle;
    }
  }
  return nullptr;
}

// Looks an entry point up; a missing one shows "Error: Can't Find <name>".
template <typename Fn>
bool Resolve(void* library, const char* name, Fn& slot) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    ShowMessageBox(std::string("Error: Can't Find ") + name);
    return false;
  }
  slot = reinterpret_cast<Fn>(symbol);
  return true;
}

bool ResolveD2xx(CNewQuarnLink& link, void* lib) {
  return Resolve(lib, "FT_Write", link.m_pfnFT_Write) &&
         Resolve(lib, "FT_Read", link.m_pfnFT_Read) && Resolve(lib, "FT_Open", link.m_pfnFT_Open) &&
         Resolve(lib, "FT_OpenEx", link.m_pfnFT_OpenEx) &&
         Resolve(lib, "FT_ListDevices", link.m_pfnFT_ListDevices) &&
         Resolve(lib, "FT_Close", link.m_pfnFT_Close) &&
         Resolve(lib, "FT_ResetDevice", link.m_pfnFT_ResetDevice) &&
         Resolve(lib, "FT_Purge", link.m_pfnFT_Purge) &&
         Resolve(lib, "FT_SetTimeouts", link.m_pfnFT_SetTimeouts) &&
         Resolve(lib, "FT_SetFlowControl", link.m_pfnFT_SetFlowControl) &&
         Resolve(lib, "FT_SetDivisor", link.m_pfnFT_SetDivisor) &&
         Resolve(lib, "FT_SetDataCharacteristics", link.m_pfnFT_SetDataCharacteristics) &&
         Resolve(lib, "FT_GetQueueStatus", link.m_pfnFT_GetQueueStatus);
}

bool ResolveUnrar(CNewQuarnLink& link, void* lib) {
  return Resolve(lib, "RAROpenArchive", link.m_pfnRAROpenArchive) &&
         Resolve(lib, "RARCloseArchive", link.m_pfnRARCloseArchive) &&
         Resolve(lib, "RARReadHeader", link.m_pfnRARReadHeader) &&
         Resolve(lib, "RARProcessFile", link.m_pfnRARProcessFile) &&
         Resolve(lib, "RARGetDllVersion", link.m_pfnRARGetDllVersion);
}

}  // namespace

DriverLibraryNames DefaultDriverLibraryNames() {
  DriverLibraryNames names;
  if (const char* own = std::getenv("QUARN_D2XX_LIBRARY"); own != nullptr && *own != '\0') {
    names.d2xx.emplace_back(own);
  }
  names.d2xx.emplace_back("libftd2xx.so");
  names.d2xx.emplace_back("libquarn-d2xx.so");
  if (const char* own = std::getenv("QUARN_UNRAR_LIBRARY"); own != nullptr && *own != '\0') {
    names.unrar.emplace_back(own);
  } else {
    names.unrar.emplace_back("libquarn-unrar.so");
  }
  return names;
}

int LoadDriverLibraries(CNewQuarnLink& link, const DriverLibraryNames& names) {
  link.m_hDriverDll = OpenFirst(names.d2xx);
  if (link.m_hDriverDll == nullptr) {
    ShowMessageBox("Error: Can't Load driver");
    return 0;
  }
  if (!ResolveD2xx(link, link.m_hDriverDll)) {
    return 0;
  }
  link.m_hUnrarDll = OpenFirst(names.unrar);
  if (link.m_hUnrarDll == nullptr) {
    ShowMessageBox("Error: Can't Load RAR dll");
    return 0;
  }
  return ResolveUnrar(link, link.m_hUnrarDll) ? 1 : 0;
}
