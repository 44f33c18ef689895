// The two GBA programs the system carries as data: the client uploaded into the GBA by
// multiboot (a 192-byte header block in plain order and an image in wire order) and the
// cart's boot loader written to NOR offset 0 (in wire order). Generated at build time.
#pragma once

#include <cstdint>
#include <span>

constexpr std::size_t kGbaClientHeaderSize = 192;
constexpr std::size_t kGbaClientImageSize = 5388;
constexpr std::size_t kCartLoaderImageSize = 19592;

// The client's header block as the BIOS receives it, in plain byte order.
std::span<const std::uint8_t> GbaClientHeader();
// The client image in wire order; the body sent starts at byte 192.
std::span<const std::uint8_t> GbaClientImage();
// The cart loader image in wire order.
std::span<const std::uint8_t> CartLoaderImage();
