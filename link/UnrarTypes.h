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

using PFN_RAROpenArchive = void* (*)(RAROpenArchiveData* data);
using PFN_RARCloseArchive = int (*)(void* archive);
using PFN_RARReadHeader = int (*)(void* archive, RARHeaderData* header);
using PFN_RARProcessFile = int (*)(void* archive, int operation, char* destPath, char* destName);
using PFN_RARGetDllVersion = int (*)();

}  // extern "C"
