// Finding the link cable by the description its USB-serial chip reports, opening it and
// setting it up; while it stays open a tick costs one status query.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "link/NewQuarnLink.h"

const char g_szDeviceDescription[16] = "USB <-> Serial";

namespace {

constexpr std::size_t kListSlots = 64;  // pointers, the last always null
constexpr std::size_t kDescriptionSize = 64;

}  // namespace

int CNewQuarnLink::OpenDevice() {
  DWORD rxCount = 0;
  if (m_bDeviceOpen != 0 && FT_GetQueueStatus(&rxCount) == FT_OK) {
    return 1;
  }
  m_bDeviceFound = 0;
  m_bDeviceOpen = 0;
  if (FindDevice() == 0) {
    return 0;
  }
  if (FT_OpenEx(const_cast<char*>(g_szDeviceDescription), FT_OPEN_BY_DESCRIPTION) != FT_OK) {
    return 0;
  }
  m_bDeviceOpen = 1;
  FT_ResetDevice();
  FT_Purge(FT_PURGE_RX);
  FT_ResetDevice();
  FT_SetTimeouts(3000, 3000);
  FT_SetDivisor(2);
  FT_SetDataCharacteristics(8, 0, 0);
  FT_SetFlowControl(0, 0, 0);
  return 1;
}

int CNewQuarnLink::FindDevice() {
  FT_Close();
  DWORD count = 0;
  if (FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK) {
    return 0;
  }
  // One description buffer per listed device, at most as many as the array can end
  // with a null pointer.
  const std::size_t listed = std::min<std::size_t>(count, kListSlots - 1);
  std::vector<std::array<char, kDescriptionSize>> descriptions(listed);
  std::array<char*, kListSlots> pointers{};
  for (std::size_t i = 0; i < listed; ++i) {
    pointers[i] = descriptions[i].data();
  }
  if (FT_ListDevices(pointers.data(), &count, FT_LIST_ALL | FT_OPEN_BY_DESCRIPTION) != FT_OK) {
    return 0;
  }
  int matches = 0;
  for (std::size_t i = 0; i < listed; ++i) {
    descriptions[i].back() = '\0';
    if (std::strcmp(descriptions[i].data(), g_szDeviceDescription) == 0) {
      m_nDeviceIndex = static_cast<std::uint32_t>(i);
      ++matches;
    }
  }
  if (matches == 0) {
    return 0;
  }
  m_bDeviceFound = 1;
  return 1;
}

int CNewQuarnLink::IsDeviceAlive() {
  DWORD rxCount = 0;
  return FT_GetQueueStatus(&rxCount) == FT_OK ? 1 : 0;
}
