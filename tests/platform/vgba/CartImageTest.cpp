// The cart's image file: a new one is sparse and reads erased, a cart finds its contents
// again in a second cable, and a file of another size is refused and left alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

#include "tests/platform/vgba/CableHost.h"

namespace quarn::vgba::test {
namespace {

using ::testing::IsEmpty;

// Makes a uniquely named folder under the system temp directory and deletes it, with everything in
// it, when it goes out of scope.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp rewrites the six X's in place, so it needs the writable buffer that a non-const
    // string's data() gives.
    std::string pattern = (std::filesystem::temp_directory_path() / "vgba-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const char* name) const {
    return (std::filesystem::path(path_) / name).string();
  }

 private:
  std::string path_;
};

TEST(CartImage, NewFileIsSparseAndReadsErased) {
  TempFolder folder;
  const std::string path = folder.File("cart.img");
  VirtualCable cable(path);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(static_cast<std::size_t>(info.st_size), VirtualCart::kImageSize);
  // st_blocks counts 512-byte units; under 1 MiB allocated for a file of full image size shows the
  // file is sparse.
  EXPECT_LT(info.st_blocks * 512, 1 << 20);
  VirtualCart& cart = cable.Cart();
  EXPECT_EQ(cart.ReadNor(0x1F0000, 16), std::vector<std::uint8_t>(16, 0xFF));
  EXPECT_EQ(cart.ReadPage(65535), std::vector<std::uint8_t>(VirtualCart::kPageSize, 0xFF));
  EXPECT_EQ(cart.ReadSram(0, 16), std::vector<std::uint8_t>(16, 0xFF));
  // A fresh image reports the default NAND id, and block 0 is not marked bad.
  EXPECT_EQ(cart.NandId(), 0xECF18015u);
  EXPECT_FALSE(cart.IsBadBlock(0));
}

TEST(CartImage, SecondCableFindsTheCartAsTheFirstLeftIt) {
  TempFolder folder;
  const std::string path = folder.File("cart.img");
  std::vector<std::uint32_t> numbers(8);
  // Pages 64 to 71 fill the first eight pages of block 1.
  std::iota(numbers.begin(), numbers.end(), 64);
  const std::vector<std::vector<std::uint8_t>> pages(8, std::vector<std::uint8_t>(2048, 0x42));
  {
    VirtualCable cable(path);
    cable.StartClient();
    CableHost host(cable);
    ASSERT_EQ(host.Open(), FT_OK);
    host.WriteNor(0x0E0000, std::vector<std::uint8_t>(64, 0xAA));
    ASSERT_TRUE(host.Sync());
    host.WritePages(numbers, pages);
    ASSERT_TRUE(host.Sync());
    host.WriteSram(0x100, std::vector<std::uint8_t>(8, 0x07));
    // The bad-block mark and the id are set on the cart directly, not over the link, and must
    // still reach the file.
    cable.Cart().MarkFactoryBadBlock(99);
    cable.Cart().SetNandId(0x11223344);
    EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
  }
  // A second cable on the same path, after the first is destroyed, must load the first cable's
  // writes from the file.
  VirtualCable again(path);
  again.StartClient();
  CableHost host(again);
  ASSERT_EQ(host.Open(), FT_OK);
  EXPECT_EQ(host.ReadNor(0x0E0000, 64), std::vector<std::uint8_t>(64, 0xAA));
  EXPECT_EQ(host.ReadSram(0x100, 8), std::vector<std::uint8_t>(8, 0x07));
  EXPECT_EQ(again.Cart().PageByte(71, 2047), 0x42);
  // Page 71 is the batch's last page and byte 2047 its last data byte; page 72 lies outside the
  // batch and reads erased.
  EXPECT_EQ(again.Cart().PageByte(72, 0), 0xFF);
  EXPECT_TRUE(again.Cart().IsBadBlock(99));
  EXPECT_EQ(host.ReadId(), 0x11223344u);
}

TEST(CartImage, FileOfAnotherSizeIsRefusedAndLeftAlone) {
  TempFolder folder;
  const std::string path = folder.File("other.img");
  {
    // The file is 10 bytes, not the image size.
    std::ofstream out(path, std::ios::binary);
    out << "not a cart";
  }
  // The constructor must throw, and the check after it proves the file was not resized or
  // overwritten.
  EXPECT_THROW(VirtualCable cable(path), std::runtime_error);
  std::ifstream in(path, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "not a cart");
}

}  // namespace
}  // namespace quarn::vgba::test
