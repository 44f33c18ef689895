// The GBA at the far end of the cable, seen byte by byte: it shifts in the host's bytes
// as 32-bit words while shifting out the reply it prepared for the word before, and hands
// each complete word to its BIOS or, once uploaded, to the client. Data phases of the
// client replace the word framing for their byte count.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/vgba/CartClient.h"
#include "platform/vgba/MultibootReceiver.h"
#include "platform/vgba/ProtocolLog.h"
#include "platform/vgba/VirtualCart.h"

namespace quarn::vgba {

class SimulatedGba {
 public:
  enum class State { Bios, Client };

  SimulatedGba(VirtualCart& cart, ProtocolLog& log);

  // One byte from the host; the byte that comes back, or nothing from a silent GBA.
  std::optional<std::uint8_t> Exchange(std::uint8_t in);

  State GetState() const { return state_; }
  // Reset: the BIOS waits for a handshake.
  void ResetToBios();
  // The client runs, as if it had just been uploaded.
  void StartClient();
  // A GBA that takes the bytes but never answers (switched off, hung).
  void SetSilent(bool silent) { silent_ = silent; }
  bool Silent() const { return silent_; }
  // The link came back: a half-shifted word and a half-done command are dropped.
  void Realign();
  // Words the client has taken outside its data phases, and the last of them.
  std::uint64_t ClientWords() const { return clientWords_; }
  std::uint32_t LastClientWord() const { return lastClientWord_; }

  const std::vector<std::uint8_t>& VideoMemory() const { return client_.VideoMemory(); }
  MultibootReceiver& Bios() { return bios_; }
  const MultibootReceiver& Bios() const { return bios_; }

 private:
  void OnWord(std::uint32_t word, std::uint32_t sent);
  void Prepare(std::uint32_t reply);

  MultibootReceiver bios_;
  CartClient client_;
  State state_ = State::Bios;
  bool silent_ = false;
  std::array<std::uint8_t, 4> in_{};
  std::array<std::uint8_t, 4> out_{};
  std::uint32_t outWord_ = 0;
  unsigned index_ = 0;
  std::uint64_t clientWords_ = 0;
  std::uint32_t lastClientWord_ = 0;
};

}  // namespace quarn::vgba
