/*
 * Formats printf-style into a 256-byte buffer, so entries longer than 255 characters are cut
 * short.
 */
#include "platform/vgba/ProtocolLog.h"

#include <cstdarg>
#include <cstdio>

namespace quarn::vgba {

std::string Format(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

}  // namespace quarn::vgba
