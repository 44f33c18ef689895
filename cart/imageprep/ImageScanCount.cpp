/*
 * Keeps the count in a thread_local, so each thread sums only its own searches and no locking is
 * needed.
 */
#include "cart/imageprep/ImageScanCount.h"

namespace {

thread_local std::uint64_t g_bytesScanned = 0;

}  // namespace

std::uint64_t ImageBytesScanned() {
  return g_bytesScanned;
}

void ResetImageBytesScanned() {
  g_bytesScanned = 0;
}

void CountImageBytesScanned(std::uint64_t bytes) {
  g_bytesScanned += bytes;
}
