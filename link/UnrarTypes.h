// The five entry points of the archive library the program loads at start, and the
// two records they pass. Both sides (the program and libquarn-unrar.so) are ours, so
// the records carry only what the program fills and reads, plus room for the rest.
#pragma once

#include <cstdint>

extern "C" {

struct RAROpenArchiveData {
  const char* ArcName = nullptr;  // archive path
  unsigned int OpenMode = 0;      // RAR_OM_LIST (0) or RAR_OM_EXTRACT (1)
  unsigned int OpenResult = 0;    // 0 on success, else one of the ERAR_ codes
  char* CmtBuf = nullptr;         // comment buffer (the program offers none)
  unsigned int CmtBufSize = 0;
  unsigned int CmtSize = 0;
  unsigned int CmtState = 0;
};

struct RARHeaderData {
  char ArcName[260] = {};
  char FileName[260] = {};  // the current member's name, NUL-terminated
  unsigned int Flags = 0;
  unsigned int PackSize = 0;
  unsigned int UnpSize = 0;
  unsigned int HostOS = 0;
  unsigned int FileCRC = 0;
  unsigned int FileTime = 0;
  unsigned int UnpVer = 0;
  unsigned int Method = 0;
  unsigned int FileAttr = 0;
  char* CmtBuf = nullptr;
  unsigned int CmtBufSize = 0;
  unsigned int CmtSize = 0;
  unsigned int CmtState = 0;
};

enum : int {
  RAR_OM_LIST = 0,
  RAR_OM_EXTRACT = 1,
  RAR_SKIP = 0,
  RAR_TEST = 1,
  RAR_EXTRACT = 2,
  ERAR_END_ARCHIVE = 10,
  ERAR_NO_MEMORY = 11,
  ERAR_BAD_DATA = 12,
  ERAR_BAD_ARCHIVE = 13,
  ERAR_UNKNOWN_FORMAT = 14,
  ERAR_EOPEN = 15,
  ERAR_ECREATE = 16,
  ERAR_ECLOSE = 17,
  ERAR_EREAD = 18,
  ERAR_EWRITE = 19,
  ERAR_SMALL_BUF = 20,
  ERAR_UNKNOWN = 21,
};

// The five entry points, once, in the order the loader resolves them:
// X(name, result type, parameter list, argument list).
#define QUARN_UNRAR_ENTRY_POINTS(X)                                                      \
  X(RAROpenArchive, void*, (RAROpenArchiveData * data), (data))                          \
  X(RARCloseArchive, int, (void* archive), (archive))                                    \
  X(RARReadHeader, int, (void* archive, RARHeaderData* header), (archive, header))       \
  X(RARProcessFile, int, (void* archive, int operation, char* destPath, char* destName), \
    (archive, operation, destPath, destName))                                            \
  X(RARGetDllVersion, int, (), ())

#define QUARN_UNRAR_POINTER_TYPE(name, result, parameters, arguments) \
  using PFN_##name = result(*) parameters;
QUARN_UNRAR_ENTRY_POINTS(QUARN_UNRAR_POINTER_TYPE)
#undef QUARN_UNRAR_POINTER_TYPE

}  // extern "C"

// A library that exports the entry points declares them with this, so the compiler holds
// each definition to the list's signature.
#define QUARN_UNRAR_EXPORT extern "C" __attribute__((visibility("default")))
#define QUARN_UNRAR_DECLARE_EXPORT(name, result, parameters, arguments) \
  QUARN_UNRAR_EXPORT result name parameters;
