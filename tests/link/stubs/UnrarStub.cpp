// An archive library for the loading tests. RAROpenArchive opens nothing and returns a
// null handle; RARGetDllVersion answers 9. STUB_OMIT_<name> leaves an entry point out.
#include "link/UnrarTypes.h"

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef STUB_OMIT_RAROpenArchive
STUB_EXPORT void* RAROpenArchive(RAROpenArchiveData* data) {
  data->OpenResult = ERAR_EOPEN;
  return nullptr;
}
#endif
#ifndef STUB_OMIT_RARCloseArchive
STUB_EXPORT int RARCloseArchive(void*) {
  return 0;
}
#endif
#ifndef STUB_OMIT_RARReadHeader
STUB_EXPORT int RARReadHeader(void*, RARHeaderData*) {
  return ERAR_END_ARCHIVE;
}
#endif
#ifndef STUB_OMIT_RARProcessFile
STUB_EXPORT int RARProcessFile(void*, int, char*, char*) {
  return 0;
}
#endif
#ifndef STUB_OMIT_RARGetDllVersion
STUB_EXPORT int RARGetDllVersion() {
  return 9;
}
#endif
