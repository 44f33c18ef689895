/*
 * Each buffer is 65536 bytes and starts zeroed.
 */
#include "link/LinkBuffers.h"

std::array<std::uint8_t, kLinkBufferSize> g_TxBuffer{};
std::array<std::uint8_t, kLinkBufferSize> g_RxBuffer{};
