// The handles this library has given out. A handle is only ever used after it has been
// found here, so a null, closed or foreign handle gives FT_INVALID_HANDLE instead of a
// stray pointer; a device closed while another thread uses it lives until that call ends.
#pragma once

#include <memory>

#include "link/D2xxTypes.h"
#include "platform/d2xx/FtdiDevice.h"

namespace quarn::d2xx {

FT_HANDLE RegisterHandle(std::shared_ptr<FtdiDevice> device);
// Null when the handle is not (or no longer) open.
std::shared_ptr<FtdiDevice> FindHandle(FT_HANDLE handle);
// Removes the handle; false when it was not open.
bool ReleaseHandle(FT_HANDLE handle);

}  // namespace quarn::d2xx
