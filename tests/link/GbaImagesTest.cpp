/*
 * Checks the built-in GBA images, which are kept in link byte order: each is turned back to host
 * order before its cart header is checked, and the client's 192-byte header block must equal the
 * opening bytes of its image.
 */
#include <gtest/gtest.h>

#include <vector>

#include "link/WireOrder.h"
#include "res/GbaImages.h"

namespace {

// The wire-order conversion undoes itself, so applying it to stored link-order bytes gives host
// order back.
std::vector<std::uint8_t> HostOrder(std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> host(image.begin(), image.end());
  ToWireOrderBuffer(host.data(), host.size());
  return host;
}

// The header complement a GBA checks: bytes 0xA0..0xBC plus 0x19, negated.
void ExpectCartHeader(const std::vector<std::uint8_t>& h) {
  EXPECT_EQ(h[3], 0xEA) << "entry branch";
  EXPECT_EQ(h[0xB2], 0x96);
  unsigned sum = 0;
  for (std::size_t i = 0xA0; i <= 0xBC; ++i)
    sum += h[i];
  EXPECT_EQ(static_cast<std::uint8_t>(-(sum + 0x19)), h[0xBD]);
}

TEST(GbaImages, ClientHasItsSizesAndAValidHeaderBlock) {
  ASSERT_EQ(GbaClientHeader().size(), 192u);
  ASSERT_EQ(GbaClientImage().size(), 5388u);
  const std::vector<std::uint8_t> header(GbaClientHeader().begin(), GbaClientHeader().end());
  ExpectCartHeader(header);
  const auto image = HostOrder(GbaClientImage());
  EXPECT_TRUE(std::equal(header.begin(), header.end(), image.begin()))
      << "the image opens with the same header";
}

TEST(GbaImages, LoaderStartsWith57OnTheLinkAndCarriesVersion4) {
  const auto loader = CartLoaderImage();
  ASSERT_EQ(loader.size(), 19592u);
  // Link byte 0 is host byte 3 bit-reversed, so the 0xEA entry byte reads 0x57 here.
  EXPECT_EQ(loader[0], 0x57);
  const auto host = HostOrder(loader);
  EXPECT_EQ(host[0xBC], 4);
  ExpectCartHeader(host);
}

}  // namespace
