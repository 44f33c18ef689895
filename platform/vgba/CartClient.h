// The GBA client once it runs: it answers the ping with 0x6210 and carries out the cart
// commands on the simulated cart. Each command word's reply goes back during the next
// exchange; the data phases move bytes in wire order; whatever the host sends out of
// place is written to the protocol log.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vgba/ProtocolLog.h"
#include "platform/vgba/VirtualCart.h"

namespace quarn::vgba {

class CartClient {
 public:
  static constexpr std::uint32_t kReadyReply = 0x6210;
  static constexpr std::uint32_t kGoodBlockReply = 0xFFFF;
  static constexpr std::uint32_t kBadBlockReply = 0x0000;
  static constexpr std::uint32_t kPageRecordSize = 4 + VirtualCart::kPageSize;  // 2116
  static constexpr std::uint32_t kBatchPages = 8;

  struct Reply {
    std::uint32_t word;  // sent back during the next exchange
    bool resetToBios;    // the client reset the GBA
  };

  CartClient(VirtualCart& cart, ProtocolLog& log);

  // Idle, with no command half done and no data phase.
  void Restart();
  Reply OnWord(std::uint32_t word);
  bool InDataPhase() const { return phase_.left > 0; }
  // One byte of a data phase: the host's byte in, the client's byte back.
  std::uint8_t DataByte(std::uint8_t in);
  // GBA video memory (0x06000000 on), as far as writes into GBA memory reached it.
  const std::vector<std::uint8_t>& VideoMemory() const { return video_; }

 private:
  enum class Await {
    Command,
    ReadNorAddress,
    ReadNandPage,
    ReadSramOffset,
    WriteNorAddress,
    WriteSramOffset,
    WriteGbaAddress,
    WritePagePage,
    EraseNorAddress,
    EraseNandPage,
  };
  enum class Memory { None, Nor, Nand, Sram, Gba, Page, PageBatch };

  struct PendingRead {
    Memory memory = Memory::None;
    std::uint32_t start = 0;
    std::uint32_t count = 0;
    bool countRepeated = false;
  };

  struct Phase {
    bool toHost = false;
    Memory memory = Memory::None;
    std::uint32_t start = 0;
    std::uint32_t count = 0;
    std::uint32_t done = 0;
    std::uint32_t left = 0;
    bool faultLogged = false;
    std::vector<std::uint8_t> record;
  };

  Reply OnCommand(std::uint32_t word);
  Reply OnParameter(std::uint32_t word);
  Reply AwaitParameter(Await next, std::uint32_t word);
  Reply StartRead(Memory memory, std::uint32_t start);
  Reply StartReadPhase(std::uint32_t word);
  void StartWritePhase(Memory memory, std::uint32_t start, std::uint32_t count);
  bool CheckRange(Memory memory, std::uint32_t start, std::uint32_t count, const char* what);
  std::uint8_t ReadStreamByte(std::uint32_t at) const;
  void WriteStreamByte(std::uint32_t at, std::uint8_t value);
  void CollectRecordByte(std::uint8_t value, std::uint32_t recordSize);
  void ProgramPageRecord(std::uint32_t page, const std::uint8_t* linkBytes);
  void ProgramBatchRecord();
  void EraseNorUnit(std::uint32_t address);
  void EraseNandBlock(std::uint32_t page);
  std::uint32_t ProbeBlock(std::uint32_t block) const;
  void LogUnexpected(std::uint32_t word);

  VirtualCart& cart_;
  ProtocolLog& log_;
  Await await_ = Await::Command;
  std::uint32_t count_ = 0;  // byte count of the command whose parameter is awaited
  PendingRead read_;
  Phase phase_;
  std::vector<std::uint8_t> video_;
  std::uint32_t batchBlock_ = 0;
  std::uint32_t batchRecord_ = 0;
};

}  // namespace quarn::vgba
