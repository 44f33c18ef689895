// The two process-wide transfer buffers. Every data phase that sends takes its bytes
// from the start of g_TxBuffer; every data phase that receives leaves its bytes at the
// start of g_RxBuffer. Both hold data in wire order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t kLinkBufferSize = 65536;

extern std::array<std::uint8_t, kLinkBufferSize> g_TxBuffer;
extern std::array<std::uint8_t, kLinkBufferSize> g_RxBuffer;
