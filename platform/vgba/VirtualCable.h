// The virtual cable: a USB-serial cable with a GBA and a cart at its far end, all
// simulated, reached through the 13 D2XX entry points. The GBA runs its BIOS multiboot
// receiver until a client has been uploaded, then the client's cart command set. The
// cable keeps a simulated clock (bytes at the line rate, a latency for every read call,
// read time-outs) and counters, records every protocol fault it sees, and can be pulled,
// silenced or reset on request. Tests and benchmarks make one, install it and bind its
// entry points; libquarn-vgba.so exports the same entry points over a default cable whose
// cart lives in an image file.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/D2xxTypes.h"
#include "link/LinkClock.h"
#include "platform/vgba/VirtualCart.h"

namespace quarn::vgba {

class VirtualCable {
 public:
  // The description the cable's chip reports when listed.
  static constexpr const char* kDescription = "USB <-> Serial";
  // Simulated time of a read call, unless set otherwise.
  static constexpr std::uint32_t kDefaultReadLatencyMicros = 1000;

  // A cable whose cart lives in memory (erased, no bad blocks); the GBA sits in its BIOS.
  VirtualCable();
  // A cable whose cart lives in the image file at `imagePath` (created erased when missing).
  // Throws std::runtime_error when the file cannot be used.
  explicit VirtualCable(const std::string& imagePath);
  ~VirtualCable();
  VirtualCable(const VirtualCable&) = delete;
  VirtualCable& operator=(const VirtualCable&) = delete;

  // ---- the D2XX entry points ----
  // The 13 functions; they act on the installed cable (with none installed the device is
  // never found and every handle is invalid).
  static D2xxEntryPoints EntryPoints();
  // Makes this cable the one behind the entry points (one at a time; the last one wins).
  void Install();
  // The entry points stop reaching this cable (also done by the destructor).
  void Uninstall();
  static VirtualCable* Installed();

  // ---- the cart ----
  // Direct access for setting a cart up and checking it; not guarded against a link
  // thread that is talking to the cable at the same time.
  VirtualCart& Cart();

  // ---- the GBA ----
  // Engine tests start with the client already running, skipping the upload.
  void StartClient();
  // The GBA restarts into its BIOS (the client is gone).
  void ResetToBios();
  bool ClientRunning() const;
  // A GBA that never answers: the bytes written are taken, none come back.
  void SetGbaSilent(bool silent);
  // The key byte cc that the BIOS puts into its reply to 0x63pp; pseudo-random when unset.
  void SetMultibootKey(std::optional<std::uint8_t> key);
  // GBA video memory (96 KB from 0x06000000) as the client's writes into GBA memory left
  // it, in plain byte order; empty before the first such write.
  std::vector<std::uint8_t> VideoMemory() const;
  // Header and decrypted body, in plain byte order, of the last upload that started the client.
  std::vector<std::uint8_t> UploadedProgram() const;

  // ---- the cable ----
  void Unplug();
  void Plug();
  bool IsPlugged() const;
  // The cable is pulled once `bytes` more bytes have been written to it.
  void UnplugAfterBytes(std::uint64_t bytes);

  // What can go wrong at the far end of the cable at a chosen byte.
  enum class Fault {
    kPull,       // the cable is pulled
    kGbaReset,   // the GBA restarts into its BIOS (the client is gone)
    kGbaSilent,  // the GBA stops answering (it takes nothing and sends nothing)
  };
  // The fault happens once `bytes` more bytes have been written to the cable. A later call
  // replaces a fault that has not happened yet.
  void FaultAfterBytes(std::uint64_t bytes, Fault fault);

  // ---- the command journal ----
  // One word the client took outside a data phase, with the byte offset at which it began
  // (counted like BytesWritten, from the last ResetCounters).
  struct JournalWord {
    std::uint64_t offset;
    std::uint32_t word;
  };
  // While on, every word the client takes outside a data phase is noted, pings excepted:
  // tests find the byte at which a command begins. Turning it on empties the journal.
  void SetCommandJournal(bool on);
  std::vector<JournalWord> CommandJournal() const;

  // ---- clock and counters ----
  std::uint64_t BytesWritten() const;   // host to GBA, taken by FT_Write
  std::uint64_t BytesReturned() const;  // GBA to host, put on the line
  std::uint64_t BytesRead() const;      // handed to the host by FT_Read
  std::uint64_t ReadCalls() const;
  std::uint64_t WriteCalls() const;
  std::uint64_t SimulatedMicros() const;
  // Time of one byte on the line at the current rate and framing.
  double ByteTimeMicros() const;
  void ResetCounters();  // bytes, calls and the clock back to 0
  // Time that passes on the host's side without the line (the host's pauses).
  void AdvanceClock(std::chrono::microseconds duration);
  // A clock for the link (CNewQuarnLink::SetClock) that runs on the simulated time.
  LinkClock& Clock();
  void SetReadLatencyMicros(std::uint32_t micros);
  // Off by default: when on, calls sleep so that real time keeps up with the simulated clock.
  void SetRealTimePacing(bool on);

  // ---- protocol faults seen by the GBA (empty when all went right) ----
  std::vector<std::string> ProtocolLog() const;
  void ClearProtocolLog();

  // The inside of the cable, defined where the entry points are implemented.
  struct State;

 private:
  friend class CableEntryPoints;
  std::unique_ptr<State> state_;
  std::unique_ptr<LinkClock> clock_;
};

}  // namespace quarn::vgba
