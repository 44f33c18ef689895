/*
 * Wraps the simulated GBA, its cart and protocol log in a State guarded by one mutex, which the
 * accessors lock before touching the GBA, log or counters. A global atomic pointer records which
 * cable is installed. ByteTicks gives the simulated cost of one byte from the divisor; with
 * real-time pacing, Advance maps ticks to a wall-clock instant that AdvanceClock sleeps until
 * outside the lock. A fault armed by byte count is disarmed by ApplyFault as it is applied.
 */
#include "platform/vgba/VirtualCable.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/vgba/CableClock.h"
#include "platform/vgba/CableState.h"

namespace quarn::vgba {

namespace {

// Holds the installed cable, or null; Installed reads it from any thread.
std::atomic<VirtualCable*> g_installedCable{nullptr};

}  // namespace

VirtualCable::State::State(std::unique_ptr<VirtualCart> cartIn)
    : cart(std::move(cartIn)), gba(*cart, log) {}

std::uint64_t VirtualCable::State::ByteTicks() const {
  // The base clock is 3 MHz; divisors 0 and 1 stand for 3 MHz and 2 MHz.
  const std::uint32_t integer = divisor & 0x3FFF;
  std::uint64_t ticksPerBit = 2ull * integer;
  if (integer == 0) {
    ticksPerBit = 2;
  } else if (integer == 1) {
    ticksPerBit = 3;
  }
  return ticksPerBit * bitsPerByte;
}

std::optional<std::chrono::steady_clock::time_point> VirtualCable::State::Advance(
    std::uint64_t more) {
  ticks += more;
  if (!pacing) {
    return std::nullopt;
  }
  // Integer division drops partial microseconds; time is measured from where pacing was last
  // anchored, not from tick zero.
  const auto micros = std::chrono::microseconds((ticks - pacingStartTicks) / kTicksPerMicro);
  return pacingStart + micros;
}

void VirtualCable::State::PullCable() {
  plugged = false;
  handleLive = false;
  receiveQueue.clear();
  faultAfter.reset();
}

bool VirtualCable::State::ApplyFault() {
  // Cleared before acting, so each armed fault fires once.
  faultAfter.reset();
  switch (fault) {
    // Only a pull returns true, the one fault that also drops the handle and the queued bytes.
    case Fault::kPull:
      PullCable();
      return true;
    case Fault::kGbaReset:
      gba.ResetToBios();
      return false;
    case Fault::kGbaSilent:
      gba.SetSilent(true);
      return false;
  }
  return false;
}

bool VirtualCable::State::HandleIsOpen(FT_HANDLE handle) const {
  // A stored value of zero stands for no open handle, so it never matches.
  return openHandle != 0 && reinterpret_cast<std::uintptr_t>(handle) == openHandle;
}

VirtualCable::VirtualCable()
    : state_(std::make_unique<State>(std::make_unique<VirtualCart>())),
      clock_(std::make_unique<CableClock>(*this)) {}

VirtualCable::VirtualCable(const std::string& imagePath)
    : state_(std::make_unique<State>(std::make_unique<VirtualCart>(imagePath))),
      clock_(std::make_unique<CableClock>(*this)) {}

VirtualCable::~VirtualCable() {
  Uninstall();
}

void VirtualCable::Install() {
  g_installedCable.store(this);
}

void VirtualCable::Uninstall() {
  VirtualCable* self = this;
  // Clears the slot only if it still holds this cable, so destroying one cable leaves another
  // installed cable in place.
  g_installedCable.compare_exchange_strong(self, nullptr);
}

VirtualCable* VirtualCable::Installed() {
  return g_installedCable.load();
}

VirtualCart& VirtualCable::Cart() {
  return *state_->cart;
}

void VirtualCable::StartClient() {
  std::lock_guard lock(state_->mutex);
  state_->gba.StartClient();
}

void VirtualCable::ResetToBios() {
  std::lock_guard lock(state_->mutex);
  state_->gba.ResetToBios();
}

bool VirtualCable::ClientRunning() const {
  std::lock_guard lock(state_->mutex);
  return state_->gba.GetState() == SimulatedGba::State::Client;
}

void VirtualCable::SetGbaSilent(bool silent) {
  std::lock_guard lock(state_->mutex);
  state_->gba.SetSilent(silent);
}

void VirtualCable::SetMultibootKey(std::optional<std::uint8_t> key) {
  std::lock_guard lock(state_->mutex);
  state_->gba.Bios().SetKeyByte(key);
}

std::vector<std::uint8_t> VirtualCable::VideoMemory() const {
  std::lock_guard lock(state_->mutex);
  // Returned by value, so the caller gets a copy taken under the lock.
  return state_->gba.VideoMemory();
}

std::vector<std::uint8_t> VirtualCable::UploadedProgram() const {
  std::lock_guard lock(state_->mutex);
  return state_->gba.Bios().Program();
}

void VirtualCable::Unplug() {
  std::lock_guard lock(state_->mutex);
  state_->PullCable();
}

void VirtualCable::Plug() {
  std::lock_guard lock(state_->mutex);
  // Realign runs only on the change from unplugged, dropping a half-shifted word; plugging an
  // already plugged cable changes nothing.
  if (!state_->plugged) {
    state_->plugged = true;
    state_->gba.Realign();
  }
}

bool VirtualCable::IsPlugged() const {
  std::lock_guard lock(state_->mutex);
  return state_->plugged;
}

void VirtualCable::UnplugAfterBytes(std::uint64_t bytes) {
  FaultAfterBytes(bytes, Fault::kPull);
}

void VirtualCable::FaultAfterBytes(std::uint64_t bytes, Fault fault) {
  std::lock_guard lock(state_->mutex);
  state_->faultAfter = bytes;
  state_->fault = fault;
}

void VirtualCable::SetCommandJournal(bool on) {
  std::lock_guard lock(state_->mutex);
  state_->journalOn = on;
  // Switching the journal on or off also empties it.
  state_->journal.clear();
}

std::vector<VirtualCable::JournalWord> VirtualCable::CommandJournal() const {
  std::lock_guard lock(state_->mutex);
  return state_->journal;
}

std::uint64_t VirtualCable::BytesWritten() const {
  std::lock_guard lock(state_->mutex);
  return state_->bytesWritten;
}

std::uint64_t VirtualCable::BytesReturned() const {
  std::lock_guard lock(state_->mutex);
  return state_->bytesReturned;
}

std::uint64_t VirtualCable::BytesRead() const {
  std::lock_guard lock(state_->mutex);
  return state_->bytesRead;
}

std::uint64_t VirtualCable::ReadCalls() const {
  std::lock_guard lock(state_->mutex);
  return state_->readCalls;
}

std::uint64_t VirtualCable::WriteCalls() const {
  std::lock_guard lock(state_->mutex);
  return state_->writeCalls;
}

std::uint64_t VirtualCable::SimulatedMicros() const {
  std::lock_guard lock(state_->mutex);
  return state_->ticks / kTicksPerMicro;
}

double VirtualCable::ByteTimeMicros() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<double>(state_->ByteTicks()) / kTicksPerMicro;
}

void VirtualCable::ResetCounters() {
  std::lock_guard lock(state_->mutex);
  state_->ticks = 0;
  state_->bytesWritten = 0;
  state_->bytesReturned = 0;
  state_->bytesRead = 0;
  state_->readCalls = 0;
  state_->writeCalls = 0;
  // Re-anchoring pacing along with the ticks keeps ticks minus pacingStartTicks from wrapping once
  // ticks drops to zero.
  state_->pacingStart = std::chrono::steady_clock::now();
  state_->pacingStartTicks = 0;
}

void VirtualCable::AdvanceClock(std::chrono::microseconds duration) {
  std::optional<std::chrono::steady_clock::time_point> wake;
  {
    std::lock_guard lock(state_->mutex);
    // Negative durations count as zero.
    const auto micros = static_cast<std::uint64_t>(std::max<std::int64_t>(duration.count(), 0));
    wake = state_->Advance(micros * kTicksPerMicro);
  }
  // Sleeps after the lock is released so other calls on the cable are not held up.
  if (wake) {
    std::this_thread::sleep_until(*wake);
  }
}

LinkClock& VirtualCable::Clock() {
  return *clock_;
}

void VirtualCable::SetReadLatencyMicros(std::uint32_t micros) {
  std::lock_guard lock(state_->mutex);
  state_->readLatencyMicros = micros;
}

void VirtualCable::SetRealTimePacing(bool on) {
  std::lock_guard lock(state_->mutex);
  state_->pacing = on;
  state_->pacingStart = std::chrono::steady_clock::now();
  // Anchoring at the current ticks keeps time simulated before pacing from turning into one long
  // sleep.
  state_->pacingStartTicks = state_->ticks;
}

std::vector<std::string> VirtualCable::ProtocolLog() const {
  std::lock_guard lock(state_->mutex);
  return state_->log.Entries();
}

void VirtualCable::ClearProtocolLog() {
  std::lock_guard lock(state_->mutex);
  state_->log.Clear();
}

}  // namespace quarn::vgba
