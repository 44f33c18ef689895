// A D2XX library for the loading tests: every entry point answers FT_OK. FT_ListDevices
// reports 7 devices when asked for the number, so a test can tell this stub answered.
// An entry point is left out by renaming it at build time (-DFT_Purge=Omitted_FT_Purge
// exports the function under the other name); STUB_OMIT_ALL leaves all out.
#include "link/D2xxTypes.h"

#ifndef STUB_OMIT_ALL

namespace {

// Reads and writes report no bytes moved; the queue is empty.
FT_STATUS Answer(FT_HANDLE, LPVOID, DWORD, LPDWORD done) {
  *done = 0;
  return FT_OK;
}
FT_STATUS Answer(FT_HANDLE, DWORD* rx) {
  *rx = 0;
  return FT_OK;
}
FT_STATUS Answer(PVOID count, PVOID, DWORD flags) {
  if (flags == FT_LIST_NUMBER_ONLY) *static_cast<DWORD*>(count) = 7;
  return FT_OK;
}
template <typename... Args>
FT_STATUS Answer(Args...) {
  return FT_OK;
}

}  // namespace

#define QUARN_STUB_ENTRY(name, parameters, arguments) \
  QUARN_D2XX_EXPORT FT_STATUS name parameters {       \
    return Answer arguments;                          \
  }
QUARN_D2XX_ENTRY_POINTS(QUARN_STUB_ENTRY)
#endif
