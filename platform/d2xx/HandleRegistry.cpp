#include "platform/d2xx/HandleRegistry.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace quarn::d2xx {
namespace {

std::mutex g_lock;
// Handles are numbers that are never given out twice, so a stale handle cannot reach a
// device opened later.
std::uintptr_t g_lastHandle = 0;

std::map<FT_HANDLE, std::shared_ptr<FtdiDevice>>& Handles() {
  static std::map<FT_HANDLE, std::shared_ptr<FtdiDevice>> handles;
  return handles;
}

}  // namespace

FT_HANDLE RegisterHandle(std::shared_ptr<FtdiDevice> device) {
  std::lock_guard lock(g_lock);
  FT_HANDLE handle = reinterpret_cast<FT_HANDLE>(++g_lastHandle);
  Handles().emplace(handle, std::move(device));
  return handle;
}

std::shared_ptr<FtdiDevice> FindHandle(FT_HANDLE handle) {
  std::lock_guard lock(g_lock);
  const auto it = Handles().find(handle);
  return it == Handles().end() ? nullptr : it->second;
}

bool ReleaseHandle(FT_HANDLE handle) {
  std::shared_ptr<FtdiDevice> device;
  {
    std::lock_guard lock(g_lock);
    const auto it = Handles().find(handle);
    if (it == Handles().end()) {
      return false;
    }
    device = std::move(it->second);
    Handles().erase(it);
  }
  // The device closes here (or when the last call still using it returns), outside the lock.
  return true;
}

}  // namespace quarn::d2xx
