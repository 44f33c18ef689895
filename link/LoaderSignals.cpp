/*
 * Defines the atomics the upload and the monitor share; g_bLoaderNeeded starts at 1, so the first
 * connection uploads.
 */
#include "link/LoaderSignals.h"

std::atomic<std::uint32_t> g_bLoaderBusy{0};
std::atomic<std::uint32_t> g_nLoaderStep{0};
std::atomic<std::uint32_t> g_bLoaderNeeded{1};

void SetLoaderStep(std::uint32_t code) {
  if (code >= 1025 && code <= 1029) {
    // Example: code 1027 gives step 3, "Begin to handshake with GBA...".
    g_nLoaderStep = code - 1024;
  }
}

const char* LoaderStepText(std::uint32_t step) {
  switch (step) {
    case 1:
      return "Line is not connected to your cart!";
    case 2:
      return "CRC Sending...";
    case 3:
      return "Begin to handshake with GBA...";
    case 4:
      return "Sending Loader Header...";
    case 5:
      return "Sending Data...";
    default:
      return "";
  }
}
