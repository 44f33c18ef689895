// A recording stand-in for the D2XX driver: it plays scripted reply bytes, keeps a list
// of attached devices, and records every write, read, purge, configuration call and
// (through its clock) every pause, so tests can compare the exact byte stream.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "link/D2xxTypes.h"
#include "link/LinkClock.h"

struct LinkEvent {
  std::string op;                   // "write", "read", "purge", "sleep", "open", ...
  std::vector<std::uint32_t> args;  // counts, masks, milliseconds, settings
  std::vector<std::uint8_t> bytes;  // the bytes of a write

  bool operator==(const LinkEvent&) const = default;
};

void PrintTo(const LinkEvent& event, std::ostream* out);

// The expected side of a comparison, built call by call.
class LinkStream {
 public:
  LinkStream& Send(std::uint32_t word);       // one 4-byte write of a word
  LinkStream& Read(std::uint32_t count = 4);  // one read asking for count bytes
  LinkStream& Exchange(std::uint32_t word) { return Send(word).Read(); }
  LinkStream& Sync() { return Exchange(0x6200); }
  LinkStream& Write(const std::uint8_t* data, std::size_t count);
  LinkStream& Transfer(std::uint32_t word);  // two 2-byte writes of a word
  LinkStream& Purge(std::uint32_t mask);
  LinkStream& Sleep(std::uint32_t ms);
  LinkStream& Op(const std::string& op, std::vector<std::uint32_t> args = {});

  std::vector<LinkEvent> events;
};

class FakeClock final : public LinkClock {
 public:
  std::chrono::steady_clock::time_point Now() override { return now; }
  void Sleep(std::chrono::milliseconds duration) override;

  std::chrono::steady_clock::time_point now{};
  std::vector<LinkEvent>* log = nullptr;
};

class FakeD2xx {
 public:
  static FakeD2xx& Instance();
  void Reset();
  D2xxEntryPoints EntryPoints() const;

  // Reply bytes, played back by the reads in order.
  void QueueWord(std::uint32_t word);
  void QueueBytes(const std::vector<std::uint8_t>& bytes);

  std::vector<LinkEvent> TakeEvents();

  // Devices.
  std::vector<std::string> devices;  // descriptions of the attached devices
  void Unplug();                     // the open handle goes stale
  FT_HANDLE openHandle = nullptr;    // the handle FT_OpenEx gave out last, while valid
  unsigned generation = 0;           // bumped by every open

  std::deque<std::uint8_t> replies;
  std::optional<std::uint32_t> idleReply;  // sent when the script has run dry
  std::chrono::milliseconds fullReadCost{1};
  std::chrono::milliseconds shortReadCost{3000};  // the read time-out
  std::function<void()> onRead;                   // runs before each read
  FakeClock clock;
  std::vector<LinkEvent> events;
};
