// libquarn-vgba.so as the program loads it: the 13 entry points by name, over a default
// cable whose cart lives in the image file named by QUARN_VIRTUAL_CART.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "link/D2xxTypes.h"
#include "link/WireOrder.h"
#include "platform/vgba/VirtualCart.h"

namespace {

TEST(SharedLibrary, ExportsTheEntryPointsOverACartInItsImageFile) {
  std::string folder = (std::filesystem::temp_directory_path() / "vgba-lib-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in the string's own buffer, so folder then names the real folder.
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string image = folder + "/cart.img";
  ::setenv("QUARN_VIRTUAL_CART", image.c_str(), 1);

  // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here and dlerror
  // tells which.
  void* library = ::dlopen(QUARN_BINARY_DIR "/lib/libquarn-vgba.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
#define QUARN_EXPECT_EXPORT(name, parameters, arguments) \
  EXPECT_NE(::dlsym(library, #name), nullptr) << #name;
  // The entry-point list expands the macro once per entry point, so each exported name is checked;
  // the parameters and arguments are not used.
  QUARN_D2XX_ENTRY_POINTS(QUARN_EXPECT_EXPORT)
#undef QUARN_EXPECT_EXPORT
  auto listDevices = reinterpret_cast<PFN_FT_ListDevices>(::dlsym(library, "FT_ListDevices"));
  auto openEx = reinterpret_cast<PFN_FT_OpenEx>(::dlsym(library, "FT_OpenEx"));
  auto write = reinterpret_cast<PFN_FT_Write>(::dlsym(library, "FT_Write"));
  auto read = reinterpret_cast<PFN_FT_Read>(::dlsym(library, "FT_Read"));
  auto close = reinterpret_cast<PFN_FT_Close>(::dlsym(library, "FT_Close"));
  ASSERT_TRUE(listDevices && openEx && write && read && close);

  DWORD count = 0;
  EXPECT_EQ(listDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
  EXPECT_EQ(count, 1u);
  FT_HANDLE handle = nullptr;
  // const_cast only because the pointer type takes a non-const char pointer.
  ASSERT_EQ(openEx(const_cast<char*>("USB <-> Serial"), FT_OPEN_BY_DESCRIPTION, &handle), FT_OK);
  // A GBA without the client answers the second ping from its BIOS.
  std::uint8_t ping[8];
  WordToLinkBytes(0x6200, ping);
  WordToLinkBytes(0x6200, ping + 4);
  DWORD done = 0;
  // Both pings go out in one 8-byte write, and the answer to the second is the word at reply + 4.
  write(handle, ping, 8, &done);
  std::uint8_t reply[8] = {};
  read(handle, reply, 8, &done);
  ASSERT_EQ(done, 8u);
  EXPECT_EQ(LinkBytesToWord(reply + 4), 0x72026200u);
  close(handle);

  struct stat info {};
  // The image file must exist by now and have the cart image's full size.
  ASSERT_EQ(::stat(image.c_str(), &info), 0);
  EXPECT_EQ(static_cast<std::size_t>(info.st_size), quarn::vgba::VirtualCart::kImageSize);
  ::dlclose(library);
  std::filesystem::remove_all(folder);
}

}  // namespace
