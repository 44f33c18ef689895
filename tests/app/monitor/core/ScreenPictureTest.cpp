// Pictures for the cart logo and the GBA screen: the colour conversion, the row order, and
// files of another shape refused before a pixel is read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/monitor/core/DefaultLogo.h"
#include "app/monitor/core/ScreenPicture.h"
#include "link/WireOrder.h"
#include "tests/app/monitor/core/BmpFiles.h"

namespace monitor_test {
namespace {

// The picture's pixel (x, y) in host order.
std::uint16_t PixelAt(const ScreenPicture& wire, int x, int y) {
  // The picture is kept in wire order. Applying the same conversion to a copy brings it back to
  // host order, which the test relies on.
  ScreenPicture host = wire;
  ToWireOrderBuffer(host.data(), host.size());
  // Two bytes per pixel, row after row. For example, (239, 159) is at (159 * 240 + 239) * 2 =
  // 76798.
  const std::size_t at = (static_cast<std::size_t>(y) * kScreenWidth + x) * 2;
  return LoadLe16(host.data() + at);
}

// bgr is in the file's byte order (blue, green, red); gba is the expected 15-bit colour.
struct ColourCase {
  const char* name;
  std::array<std::uint8_t, 3> bgr;
  std::uint16_t gba;
};

class ColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourTest, OnePixelBecomesTheGbaColour) {
  BmpSpec spec;
  spec.pixel = [](int, int) { return GetParam().bgr; };
  ScreenPicture picture{};
  ASSERT_TRUE(ConvertScreenBitmap(MakeBmp(spec), picture));
  EXPECT_EQ(PixelAt(picture, 0, 0), GetParam().gba);
  EXPECT_EQ(PixelAt(picture, 239, 159), GetParam().gba);
}

// Each channel keeps its top 5 bits: red is the low field, green the middle and blue the high.
// Grey 128 >> 3 = 16 in each field gives 0x0010 + 0x0200 + 0x4000 = 0x4210. A value of 7 >> 3 is
// 0.
INSTANTIATE_TEST_SUITE_P(Colours, ColourTest,
                         ::testing::Values(ColourCase{"white", {255, 255, 255}, 0x7FFF},
                                           ColourCase{"red", {0, 0, 255}, 0x001F},
                                           ColourCase{"green", {0, 255, 0}, 0x03E0},
                                           ColourCase{"blue", {255, 0, 0}, 0x7C00},
                                           ColourCase{"low bits dropped", {7, 7, 7}, 0x0000},
                                           ColourCase{"mid grey", {128, 128, 128}, 0x4210}),
                         [](const auto& info) {
                           // GoogleTest parameter names may not contain spaces, so they become
                           // underscores.
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// A picture whose pixels tell their own row.
std::array<std::uint8_t, 3> RowColour(int, int y) {
  // The row number goes into the red byte, so row y reads back as y >> 3 in the low colour field.
  return {0, 0, static_cast<std::uint8_t>(y)};
}

TEST(ScreenPicture, TheTopRowIsTheLastRowOfABottomUpFile) {
  BmpSpec spec;
  spec.pixel = RowColour;
  const auto file = MakeBmp(spec);
  // The file's last row holds the picture's top row.
  EXPECT_EQ(file[54 + 159 * 720 + 2], 0);
  EXPECT_EQ(file[54 + 2], 159);
  ScreenPicture picture{};
  ASSERT_TRUE(ConvertScreenBitmap(file, picture));
  // Row 80 reads back as 80 >> 3 = 10.
  EXPECT_EQ(PixelAt(picture, 10, 0), 0);
  EXPECT_EQ(PixelAt(picture, 10, 80), 80 >> 3);
  EXPECT_EQ(PixelAt(picture, 10, 159), 159 >> 3);
}

TEST(ScreenPicture, ATopDownFileKeepsItsOrder) {
  BmpSpec spec;
  // A negative height marks a BMP whose rows run top-down, so no flipping is expected.
  spec.height = -160;
  spec.pixel = RowColour;
  ScreenPicture picture{};
  ASSERT_TRUE(ConvertScreenBitmap(MakeBmp(spec), picture));
  EXPECT_EQ(PixelAt(picture, 0, 0), 0);
  EXPECT_EQ(PixelAt(picture, 0, 159), 159 >> 3);
}

TEST(ScreenPicture, PixelsStartAtTheirOffset) {
  BmpSpec spec;
  spec.offset = 138;  // a longer header before the pixels
  spec.pixel = [](int, int) { return std::array<std::uint8_t, 3>{255, 255, 255}; };
  auto file = MakeBmp(spec);
  // Offset 14 holds the size of the info header. 14 + 124 = 138 matches the pixel offset set
  // above.
  StoreLe32(file.data() + 14, 124);
  ScreenPicture picture{};
  ASSERT_TRUE(ConvertScreenBitmap(file, picture));
  EXPECT_EQ(PixelAt(picture, 5, 5), 0x7FFF);
}

struct BadCase {
  const char* name;
  std::function<std::vector<std::uint8_t>()> make;
};

class BadFileTest : public ::testing::TestWithParam<BadCase> {};

// The picture is prefilled with 0xA5 so that any partial write by a refused file would show.
TEST_P(BadFileTest, IsRefusedAndThePictureStaysAsItWas) {
  ScreenPicture picture;
  picture.fill(0xA5);
  EXPECT_FALSE(ConvertScreenBitmap(GetParam().make(), picture));
  EXPECT_TRUE(std::all_of(picture.begin(), picture.end(), [](auto b) { return b == 0xA5; }));
}

// A valid 240x160 file is 54 + 160 * 720 = 115254 bytes; this cuts it to the given size.
std::vector<std::uint8_t> Cut(std::size_t size) {
  auto file = MakeBmp();
  file.resize(size);
  return file;
}

// Builds a file from the default spec with one field changed.
std::vector<std::uint8_t> With(void (*change)(BmpSpec&)) {
  BmpSpec spec;
  change(spec);
  return MakeBmp(spec);
}

// Offset 10 holds the pixel offset. 200000 is beyond the 115254-byte file, and 20 falls inside the
// 54-byte header. Byte 0 is the 'B' of the "BM" signature.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(BadCase{"empty", [] { return Cut(0); }},
                      BadCase{"header only", [] { return Cut(54); }},
                      BadCase{"one byte short", [] { return Cut(115253); }},
                      BadCase{"239 wide", [] { return With([](BmpSpec& s) { s.width = 239; }); }},
                      BadCase{"161 high", [] { return With([](BmpSpec& s) { s.height = 161; }); }},
                      BadCase{"32 bit", [] { return With([](BmpSpec& s) { s.bits = 32; }); }},
                      BadCase{"compressed",
                              [] { return With([](BmpSpec& s) { s.compression = 1; }); }},
                      BadCase{"offset past the end",
                              [] {
                                auto file = MakeBmp();
                                StoreLe32(file.data() + 10, 200000);
                                return file;
                              }},
                      BadCase{"offset inside the header",
                              [] {
                                auto file = MakeBmp();
                                StoreLe32(file.data() + 10, 20);
                                return file;
                              }},
                      BadCase{"not BM",
                              [] {
                                auto file = MakeBmp();
                                file[0] = 'X';
                                return file;
                              }}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(ScreenPicture, FilesAreReadWholeAndNamedInTheirErrors) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("quarn-picture-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto good = MakeBmp();
  std::ofstream((dir / "good.bmp").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
  // A two-byte file opens but is refused as the wrong shape, which is a different error from a
  // path that cannot be opened.
  std::ofstream((dir / "short.bmp").string(), std::ios::binary).write("BM", 2);
  ScreenPicture picture{};
  EXPECT_EQ(LoadScreenBitmap((dir / "good.bmp").string(), picture), PictureError::kNone);
  EXPECT_EQ(LoadScreenBitmap((dir / "short.bmp").string(), picture), PictureError::kNotScreenBmp);
  const std::string missing = (dir / "missing.bmp").string();
  EXPECT_EQ(LoadScreenBitmap(missing, picture), PictureError::kCannotOpen);
  // The shape error text leaves out the path, while the open error names it.
  EXPECT_EQ(PictureErrorText(PictureError::kNotScreenBmp, missing), "Not a 240x160 24-bit BMP");
  EXPECT_EQ(PictureErrorText(PictureError::kCannotOpen, missing), "Cannot open " + missing);
  std::filesystem::remove_all(dir);
}

TEST(ScreenPicture, TheCarriedDefaultLogoIsAScreenPicture) {
  ScreenPicture picture{};
  // The logo built into the program must itself pass the same conversion.
  EXPECT_TRUE(DefaultLogoPicture(picture));
}

}  // namespace
}  // namespace monitor_test
