// Thin calls into the archive library, passing the open archive handle. An empty slot
// reports itself and answers 0.
#include <string>

#include "link/NewQuarnLink.h"
#include "link/UserMessages.h"

namespace {

// Returns true when the slot is empty, after showing the message; callers then return 0 without
// touching the archive handle.
bool SlotMissing(const void* slot, const char* message) {
  if (slot != nullptr) {
    return false;
  }
  ShowMessageBox(message);
  return true;
}

}  // namespace

// Stores the library's handle in m_hRarArchive, replacing any earlier one; the other archive calls
// pass this handle on. Returns 1 when the handle is not null.
int CNewQuarnLink::RAR_Open(RAROpenArchiveData* data) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnRAROpenArchive), "RAR_Open is not valid!"))
    return 0;
  m_hRarArchive = m_pfnRAROpenArchive(data);
  return m_hRarArchive != nullptr ? 1 : 0;
}

int CNewQuarnLink::RAR_Close() {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnRARCloseArchive), "RAR_Close is not valid!"))
    return 0;
  // m_hRarArchive keeps its value after the close.
  return m_pfnRARCloseArchive(m_hRarArchive);
}

int CNewQuarnLink::RAR_ReadHeader(RARHeaderData* header) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnRARReadHeader),
                  "RAR_Read header is not valid!")) {
    return 0;
  }
  return m_pfnRARReadHeader(m_hRarArchive, header);
}

// Acts on the archive handle that RAR_Open stored, so RAR_Open has to come first.
int CNewQuarnLink::RAR_ProcessFile(int operation, char* destPath, char* destName) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnRARProcessFile),
                  "RAR_ProcessFile header is not valid!")) {
    return 0;
  }
  return m_pfnRARProcessFile(m_hRarArchive, operation, destPath, destName);
}

int CNewQuarnLink::RAR_GetDllVersion() {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnRARGetDllVersion),
                  "RAR_GetDllVersion header is not valid!")) {
    return 0;
  }
  return m_pfnRARGetDllVersion();
}
