// libquarn-vgba.so: the 13 D2XX entry points with C linkage over a default virtual cable
// whose cart lives in an image file, so that a restarted program finds the cart as it
// left it. A cable installed by the host process takes the default's place.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/vgba/VirtualCable.h"

namespace {

using quarn::vgba::VirtualCable;

// $QUARN_VIRTUAL_CART, else virtual-cart.img in the per-user data folder; empty when
// neither names a place.
std::string DefaultImagePath() {
  if (const char* path = std::getenv("QUARN_VIRTUAL_CART"); path != nullptr && *path != '\0') {
    return path;
  }
  std::filesystem::path base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    return {};
  }
  return (base / "NewQuarn" / "NewQuarn" / "virtual-cart.img").string();
}

std::unique_ptr<VirtualCable> MakeDefaultCable() {
  const std::string path = DefaultImagePath();
  if (!path.empty()) {
    try {
      std::error_code ignored;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
      return std::make_unique<VirtualCable>(path);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "virtual cable: %s; the cart lives in memory for this run\n",
                   error.what());
    }
  }
  return std::make_unique<VirtualCable>();
}

const D2xxEntryPoints& Cable() {
  static std::unique_ptr<VirtualCable> defaultCable;
  static std::once_flag once;
  std::call_once(once, [] {
    if (VirtualCable::Installed() == nullptr) {
      defaultCable = MakeDefaultCable();
      defaultCable->Install();
    }
  });
  static const D2xxEntryPoints entryPoints = VirtualCable::EntryPoints();
  return entryPoints;
}

}  // namespace

// Each entry point hands its call to the cable's table.
#define QUARN_FORWARD_TO_CABLE(name, parameters, arguments) \
  QUARN_D2XX_EXPORT FT_STATUS name parameters {             \
    return Cable().name arguments;                          \
  }
QUARN_D2XX_ENTRY_POINTS(QUARN_FORWARD_TO_CABLE)
#undef QUARN_FORWARD_TO_CABLE
