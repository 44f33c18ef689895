// The host side of the link for the cable's tests: words and bytes through the 13 D2XX
// entry points of an installed virtual cable, and the command sequences of the cart
// client written out word by word.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "link/D2xxTypes.h"
#include "link/WireOrder.h"
#include "platform/vgba/VirtualCable.h"

namespace quarn::vgba::test {

// What RecvWord gives for a read that came back short.
constexpr std::uint32_t kShortRead = 0xDEAD0000u;

class CableHost {
 public:
  explicit CableHost(VirtualCable& cable) : d2xx_(VirtualCable::EntryPoints()) { cable.Install(); }

  const D2xxEntryPoints& D2xx() const { return d2xx_; }
  FT_HANDLE Handle() const { return handle_; }

  // Opens by description and configures as the link does.
  FT_STATUS Open() {
    const FT_STATUS status =
        d2xx_.FT_OpenEx(const_cast<char*>("USB <-> Serial"), FT_OPEN_BY_DESCRIPTION, &handle_);
    if (status == FT_OK) {
      d2xx_.FT_ResetDevice(handle_);
      d2xx_.FT_Purge(handle_, FT_PURGE_RX);
      d2xx_.FT_SetTimeouts(handle_, 3000, 3000);
      d2xx_.FT_SetDivisor(handle_, 2);
      d2xx_.FT_SetDataCharacteristics(handle_, 8, 0, 0);
      d2xx_.FT_SetFlowControl(handle_, 0, 0, 0);
    }
    return status;
  }

  FT_STATUS Write(std::span<const std::uint8_t> bytes, DWORD* done = nullptr) {
    DWORD written = 0;
    const FT_STATUS status = d2xx_.FT_Write(handle_, const_cast<std::uint8_t*>(bytes.data()),
                                            static_cast<DWORD>(bytes.size()), &written);
    if (done != nullptr) {
      *done = written;
    }
    return status;
  }

  std::vector<std::uint8_t> Read(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    DWORD got = 0;
    d2xx_.FT_Read(handle_, bytes.data(), static_cast<DWORD>(count), &got);
    bytes.resize(got);
    return bytes;
  }

  void PurgeReceive() { d2xx_.FT_Purge(handle_, FT_PURGE_RX); }

  void SendWord(std::uint32_t word) {
    std::uint8_t bytes[4];
    WordToLinkBytes(word, bytes);
    Write(bytes);
  }

  std::uint32_t RecvWord() {
    const std::vector<std::uint8_t> bytes = Read(4);
    return bytes.size() == 4 ? LinkBytesToWord(bytes.data()) : kShortRead;
  }

  std::uint32_t Exchange(std::uint32_t word) {
    SendWord(word);
    return RecvWord();
  }

  // Pings until the client answers 0x6210, at most five times.
  bool Sync() {
    for (int tries = 0; tries < 5; ++tries) {
      if (Exchange(0x6200) == 0x6210) {
        return true;
      }
    }
    return false;
  }

  // ---- client commands, word by word ----
  std::uint32_t ReadId() {
    Exchange(0x6212);
    return Exchange(0x6200);
  }

  // A read command, its parameter, a Sync, the data phase: n bytes in wire order.
  std::vector<std::uint8_t> ReadData(std::uint32_t command, std::uint32_t parameter,
                                     std::uint32_t count) {
    Exchange(command | (count << 16));
    Exchange(parameter);
    Sync();
    Exchange(0x6215 | (count << 16));
    Write(std::vector<std::uint8_t>(count, 0));
    return Read(count);
  }

  // Reads and converts wire order back to memory order.
  std::vector<std::uint8_t> ReadNor(std::uint32_t offset, std::uint32_t count) {
    return HostOrder(ReadData(0x6213, 0x08000000 | offset, count));
  }
  std::vector<std::uint8_t> ReadNand(std::uint32_t page, std::uint32_t count) {
    return HostOrder(ReadData(0x6214, page, count));
  }
  std::vector<std::uint8_t> ReadSram(std::uint32_t offset, std::uint32_t count) {
    return HostOrder(ReadData(0x6217, offset, count));
  }

  // A write command, its parameter, the data in wire order, then the purge.
  void WriteData(std::uint32_t command, std::uint32_t parameter, std::vector<std::uint8_t> data) {
    ToWireOrderBuffer(data.data(), data.size());
    SendWord(command | (static_cast<std::uint32_t>(data.size()) << 16));
    SendWord(parameter);
    Write(data);
    PurgeReceive();
  }
  void WriteNor(std::uint32_t offset, std::vector<std::uint8_t> data) {
    WriteData(0x6221, 0x08000000 | offset, std::move(data));
  }
  void WriteSram(std::uint32_t offset, std::vector<std::uint8_t> data) {
    WriteData(0x6227, offset, std::move(data));
  }

  void EraseNor(std::uint32_t offset) {
    Exchange(0x6223);
    Exchange(0x08000000 | offset);
  }
  void EraseNand(std::uint32_t page) {
    Exchange(0x6224);
    Exchange(page);
  }

  // 0x6226 and eight records of page number and 2112 bytes of data and spare (memory order
  // in `pages`), all in wire order.
  void WritePages(std::span<const std::uint32_t> pageNumbers,
                  std::span<const std::vector<std::uint8_t>> pages) {
    std::vector<std::uint8_t> batch;
    for (std::size_t k = 0; k < pageNumbers.size(); ++k) {
      std::uint8_t number[4];
      WordToLinkBytes(pageNumbers[k], number);
      batch.insert(batch.end(), number, number + 4);
      std::vector<std::uint8_t> page = pages[k];
      page.resize(VirtualCart::kPageSize, 0xFF);
      ToWireOrderBuffer(page.data(), page.size());
      batch.insert(batch.end(), page.begin(), page.end());
    }
    Exchange(0x6226);
    Write(batch);
    PurgeReceive();
  }

  static std::vector<std::uint8_t> HostOrder(std::vector<std::uint8_t> bytes) {
    ToWireOrderBuffer(bytes.data(), bytes.size());
    return bytes;
  }

 private:
  D2xxEntryPoints d2xx_;
  FT_HANDLE handle_ = nullptr;
};

// The cable's protocol log as one text, a line per entry, for failure messages.
inline std::string ProtocolLogText(const VirtualCable& cable) {
  std::string text;
  for (const std::string& entry : cable.ProtocolLog()) {
    text += entry + "\n";
  }
  return text;
}

}  // namespace quarn::vgba::test
