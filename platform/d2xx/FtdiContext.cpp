/*
 * Closes the context's USB handle only when one is open, then frees the context.
 */
#include "platform/d2xx/FtdiContext.h"

namespace quarn::d2xx {

void FtdiContextDeleter::operator()(ftdi_context* context) const {
  if (context->usb_dev != nullptr) {
    ftdi_usb_close(context);
  }
  ftdi_free(context);
}

FtdiContextPtr NewFtdiContext() {
  return FtdiContextPtr(ftdi_new());
}

}  // namespace quarn::d2xx
