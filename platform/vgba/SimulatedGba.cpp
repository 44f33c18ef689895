/*
 * Frames host bytes into words: each exchange returns one byte of the prepared reply and stores
 * the incoming byte, and every fourth byte hands the word to the BIOS or the client, whose reply
 * Prepare turns into the next four outgoing bytes.
 */
#include "platform/vgba/SimulatedGba.h"

#include "link/WireOrder.h"

namespace quarn::vgba {

SimulatedGba::SimulatedGba(VirtualCart& cart, ProtocolLog& log) : bios_(log), client_(cart, log) {
  Prepare(0);
}

std::optional<std::uint8_t> SimulatedGba::Exchange(std::uint8_t in) {
  if (silent_) {
    return std::nullopt;
  }
  if (state_ == State::Client && client_.InDataPhase()) {
    const std::uint8_t back = client_.DataByte(in);
    if (!client_.InDataPhase()) {
      // Once the data phase ends, the next word shifts out the ready reply 0x6210.
      Prepare(CartClient::kReadyReply);
    }
    return back;
  }
  const std::uint8_t back = out_[index_];
  in_[index_] = in;
  if (++index_ == 4) {
    index_ = 0;
    // outWord_ is the reply that went out during these same four bytes, which the BIOS needs for
    // its final CRC input.
    OnWord(LinkBytesToWord(in_.data()), outWord_);
  }
  return back;
}

void SimulatedGba::OnWord(std::uint32_t word, std::uint32_t sent) {
  if (state_ == State::Bios) {
    const MultibootReceiver::Reply reply = bios_.OnWord(word, sent);
    if (reply.startClient) {
      state_ = State::Client;
      client_.Restart();
    }
    Prepare(reply.word);
    return;
  }
  ++clientWords_;
  lastClientWord_ = word;
  const CartClient::Reply reply = client_.OnWord(word);
  if (reply.resetToBios) {
    ResetToBios();
    return;
  }
  Prepare(reply.word);
}

void SimulatedGba::Prepare(std::uint32_t reply) {
  outWord_ = reply;
  WordToLinkBytes(reply, out_.data());
}

void SimulatedGba::ResetToBios() {
  state_ = State::Bios;
  bios_.Restart();
  client_.Restart();
  index_ = 0;
  Prepare(0);
}

void SimulatedGba::StartClient() {
  state_ = State::Client;
  bios_.Restart();
  client_.Restart();
  index_ = 0;
  Prepare(CartClient::kReadyReply);
}

void SimulatedGba::Realign() {
  index_ = 0;
  if (state_ == State::Bios) {
    bios_.Restart();
  } else {
    client_.Restart();
  }
}

}  // namespace quarn::vgba
