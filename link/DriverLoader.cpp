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
#define QUARN_RESOLVE_D2XX(name, parameters, arguments) \
  if (!Resolve(lib, #name, link.m_pfn##name)) return false;
  QUARN_D2XX_ENTRY_POINTS(QUARN_RESOLVE_D2XX)
#undef QUARN_RESOLVE_D2XX
  return true;
}

bool ResolveUnrar(CNewQuarnLink& link, void* lib) {
#define QUARN_RESOLVE_UNRAR(name, result, parameters, arguments) \
  if (!Resolve(lib, #name, link.m_pfn##name)) return false;
  QUARN_UNRAR_ENTRY_POINTS(QUARN_RESOLVE_UNRAR)
#undef QUARN_RESOLVE_UNRAR
  return true;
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
