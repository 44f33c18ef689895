// Job signals, the error messages, the shared current name and the page record layout.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "cart/JobSignals.h"
#include "cart/PageRecord.h"
#include "link/WireOrder.h"

namespace {

// Codes are checked by exact string comparison, and the code is streamed into the failure text so
// that a mismatch names which code failed.
TEST(JobSignals, AddMessages) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {1, ""},
      {2, "can't open file!"},
      {3, "No CPU memory space!"},
      {5, ""},
      {10, "File already in cart!"},
      {11, "Too many files in cart!"},
      {12, "It's a NULL file!"},
      {13, "No enough space in cart!"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(CartErrorMessage(c.code), c.text) << c.code;
}

// A writer thread alternates a 200-byte and a 30-byte name 20000 times while this thread keeps
// reading, so any read that mixes bytes of both names fails the assertion.
TEST(JobSignals, CurrentNameIsNeverSeenHalfWritten) {
  const std::string a(200, 'a');
  const std::string b(30, 'b');
  // Clearing first means reads made before the writer's first Set can only see the empty value,
  // never a name left by another test.
  g_szCurrentName.Clear();
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i)
      g_szCurrentName.Set(i % 2 ? a : b);
    // The flag is raised only after the last Set, so the read loop spans the whole writing run.
    stop = true;
  });
  while (!stop) {
    const std::string seen = g_szCurrentName.Get();
    ASSERT_TRUE(seen.empty() || seen == a || seen == b);
  }
  writer.join();
  // A 300-character name reads back as 255 characters, so Set cuts longer names at 255.
  g_szCurrentName.Set(std::string(300, 'x'));
  EXPECT_EQ(g_szCurrentName.Get().size(), 255u);
}

// Names sit back to back, each followed by a NUL: "one" takes 4 bytes, so "two" starts at offset 4
// and the length reaches 8.
TEST(JobSignals, DeleteNameListStopsAt1022Bytes) {
  DeleteNameList list;
  std::uint32_t length = 0;
  EXPECT_TRUE(AppendDeleteName(list, length, "one"));
  EXPECT_TRUE(AppendDeleteName(list, length, "two"));
  EXPECT_EQ(length, 8u);
  EXPECT_STREQ(list.bytes + 4, "two");
  // 8 + 1013 + 1 = 1022, after which even an empty name, needing one byte, is refused and the
  // length stays put.
  EXPECT_TRUE(AppendDeleteName(list, length, std::string(1013, 'x')));  // ends at 1022
  EXPECT_FALSE(AppendDeleteName(list, length, ""));
  EXPECT_EQ(length, 1022u);
}

// Copies the four bytes, puts them through ToWireOrder and reads the result as a little-endian
// word.
std::uint32_t WireWord(const std::uint8_t* p) {
  std::uint8_t w[4];
  std::memcpy(w, p, 4);
  ToWireOrder(w);
  return static_cast<std::uint32_t>(w[0] | (w[1] << 8) | (w[2] << 16) | (w[3] << 24));
}

// The record is a 4-byte page word, 2048 data bytes and a spare area; the 2112 converted bytes are
// those 2048 plus 64 spare bytes.
TEST(PageRecordLayout, DataAndSpareInWireOrderTailFilledWithFf) {
  std::uint8_t data[100];
  for (int i = 0; i < 100; ++i)
    data[i] = static_cast<std::uint8_t>(i);
  PageRecord record;
  record.page = 0x1234;
  record.data = data;
  record.dataBytes = 100;
  record.nextPage = 0x1235;
  record.tag = 0xABCD;
  std::uint8_t out[kPageRecordSize];
  record.Encode(out, 1);
  EXPECT_EQ(WireWord(out), 0x1234u);
  // Mode 1 stores data and spare area in wire order, so they are converted back before comparing.
  ToWireOrderBuffer(out + 4, 2112);  // back to host order
  EXPECT_EQ(std::memcmp(out + 4, data, 100), 0);
  for (int i = 100; i < 2048; ++i)
    ASSERT_EQ(out[4 + i], 0xFF) << i;
  const std::uint8_t* spare = out + 4 + 2048;
  EXPECT_EQ(spare[0], 0xFF);
  // Within the spare area, nextPage is little-endian at offset 4 (0x1235 gives 0x35, 0x12) and the
  // tag at offset 24 (0xABCD gives 0xCD, 0xAB).
  EXPECT_EQ(spare[4], 0x35);
  EXPECT_EQ(spare[5], 0x12);
  EXPECT_EQ(spare[24], 0xCD);
  EXPECT_EQ(spare[25], 0xAB);
  EXPECT_EQ(spare[63], 0xFF);

  record.Encode(out, 0);  // other modes send the data as it is
  EXPECT_EQ(std::memcmp(out + 4, data, 100), 0);
  EXPECT_EQ(WireWord(out + 4 + 2048 + 4), 0x1235u);

  // A filler record carries only its page word; every other byte is 0xFF.
  EncodeFillerRecord(out, 0x47);
  EXPECT_EQ(WireWord(out), 0x47u);
  for (std::size_t i = 4; i < kPageRecordSize; ++i)
    ASSERT_EQ(out[i], 0xFF);
}

}  // namespace
