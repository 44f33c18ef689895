// Ownership of a libftdi context: closed (when open) and freed exactly once.
#pragma once

#include <ftdi.h>

#include <memory>

namespace quarn::d2xx {

struct FtdiContextDeleter {
  void operator()(ftdi_context* context) const;
};

using FtdiContextPtr = std::unique_ptr<ftdi_context, FtdiContextDeleter>;

// A fresh context with its own USB session; null when USB cannot be started.
FtdiContextPtr NewFtdiContext();

}  // namespace quarn::d2xx
