// The 13 D2XX entry points of the virtual cable, acting on the installed cable.
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/vgba/CableState.h"
#include "platform/vgba/VirtualCable.h"

namespace quarn::vgba {

namespace {

using State = VirtualCable::State;
using WakeTime = std::optional<std::chrono::steady_clock::time_point>;

// CopyDescription writes at most 63 characters into each buffer and sets the last byte to a
// terminator.
constexpr std::size_t kDescriptionBuffer = 64;
// D2XX data characteristics: 2 stop bits, and parity none.
constexpr UCHAR kTwoStopBits = 2;
// A completed client word equal to this is left out of the journal.
constexpr std::uint32_t kPingWord = 0x6200;

// Handle values grow by one per open, so a handle from an earlier open does not match a later one.
std::atomic<std::uintptr_t> g_nextHandle{0x5AB10001};

// An empty wake time means the call is not paced and returns without sleeping.
void SleepUntil(const WakeTime& wake) {
  if (wake) {
    std::this_thread::sleep_until(*wake);
  }
}

// The status of an operation on `handle`: an unknown handle is invalid, a handle whose
// cable was pulled meets an I/O error.
FT_STATUS CheckHandle(const State& state, FT_HANDLE handle) {
  if (!state.HandleIsOpen(handle)) {
    return FT_INVALID_HANDLE;
  }
  if (!state.handleLive || !state.plugged) {
    return FT_IO_ERROR;
  }
  return FT_OK;
}

void CopyDescription(char* buffer) {
  std::strncpy(buffer, VirtualCable::kDescription, kDescriptionBuffer - 1);
  // strncpy leaves the text unterminated when it fills the limit, so the last byte is set here.
  buffer[kDescriptionBuffer - 1] = '\0';
}

}  // namespace

class CableEntryPoints {
 public:
  // Returns null when no cable is installed; the entry points then report a missing device or an
  // invalid handle.
  static State* Installed() {
    VirtualCable* cable = VirtualCable::Installed();
    return cable != nullptr ? cable->state_.get() : nullptr;
  }

  static DWORD DeviceCount(const State* state) {
    // The count is 1 only while a cable is installed and plugged, and 0 otherwise.
    return state != nullptr && state->plugged ? 1 : 0;
  }

  static FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) {
    // Only index 0 exists; it opens by description through FT_OpenEx, so both paths share the same
    // checks.
    if (deviceNumber != 0) {
      return FT_DEVICE_NOT_FOUND;
    }
    return FT_OpenEx(const_cast<char*>(VirtualCable::kDescription), FT_OPEN_BY_DESCRIPTION, handle);
  }

  static FT_STATUS FT_OpenEx(PVOID arg1, DWORD flags, FT_HANDLE* handle) {
    if (handle == nullptr || arg1 == nullptr || flags != FT_OPEN_BY_DESCRIPTION) {
      return FT_INVALID_PARAMETER;
    }
    State* state = Installed();
    if (state == nullptr) {
      return FT_DEVICE_NOT_FOUND;
    }
    std::lock_guard lock(state->mutex);
    if (!state->plugged ||
        std::strcmp(static_cast<const char*>(arg1), VirtualCable::kDescription) != 0) {
      return FT_DEVICE_NOT_FOUND;
    }
    // A handle cut by a pull does not block a new open; only a live open handle is refused.
    if (state->openHandle != 0 && state->handleLive) {
      return FT_DEVICE_NOT_OPENED;  // already open
    }
    // A new open clears the receive queue and resets the time-out, divisor and bits per byte, so
    // settings from an earlier open do not carry over.
    state->openHandle = g_nextHandle++;
    state->handleLive = true;
    state->receiveQueue.clear();
    state->readTimeoutMs = 0;
    state->divisor = 312;
    state->bitsPerByte = 10;
    *handle = reinterpret_cast<FT_HANDLE>(state->openHandle);
    return FT_OK;
  }

  static FT_STATUS FT_ListDevices(PVOID arg1, PVOID arg2, DWORD flags) {
    State* state = Installed();
    // The lock stays empty when no cable is installed, so listing still answers with a count of 0.
    std::unique_lock<std::mutex> lock;
    if (state != nullptr) {
      lock = std::unique_lock(state->mutex);
    }
    const DWORD count = DeviceCount(state);
    if ((flags & FT_LIST_NUMBER_ONLY) != 0) {
      if (arg1 == nullptr) {
        return FT_INVALID_PARAMETER;
      }
      *static_cast<DWORD*>(arg1) = count;
      return FT_OK;
    }
    // Apart from the number-only query, the low byte of the flags must ask for descriptions.
    if ((flags & 0xFFu) != FT_OPEN_BY_DESCRIPTION) {
      return FT_INVALID_PARAMETER;
    }
    if ((flags & FT_LIST_ALL) != 0) {
      if (arg1 == nullptr) {
        return FT_INVALID_PARAMETER;
      }
      char** buffers = static_cast<char**>(arg1);
      DWORD listed = 0;
      // Fills buffers until the count is reached or a null entry ends the caller's array; arg2,
      // when given, gets how many were filled.
      while (listed < count && buffers[listed] != nullptr) {
        CopyDescription(buffers[listed]);
        ++listed;
      }
      if (arg2 != nullptr) {
        *static_cast<DWORD*>(arg2) = listed;
      }
      return FT_OK;
    }
    if ((flags & FT_LIST_BY_INDEX) != 0) {
      if (arg2 == nullptr) {
        return FT_INVALID_PARAMETER;
      }
      // In by-index mode arg1 carries the index itself, not a pointer; with one device only index
      // 0 succeeds.
      if (reinterpret_cast<std::uintptr_t>(arg1) >= count) {
        return FT_DEVICE_NOT_FOUND;
      }
      CopyDescription(static_cast<char*>(arg2));
      return FT_OK;
    }
    return FT_INVALID_PARAMETER;
  }

  static FT_STATUS FT_Close(FT_HANDLE handle) {
    State* state = Installed();
    if (state == nullptr) {
      return FT_INVALID_HANDLE;
    }
    std::lock_guard lock(state->mutex);
    if (!state->HandleIsOpen(handle)) {
      return FT_INVALID_HANDLE;
    }
    // The queue is cleared so bytes received for this handle are not seen after the next open.
    state->openHandle = 0;
    state->handleLive = false;
    state->receiveQueue.clear();
    return FT_OK;
  }

  static FT_STATUS FT_Write(FT_HANDLE handle, LPVOID buffer, DWORD count, LPDWORD written) {
    if (written != nullptr) {
      *written = 0;
    }
    State* state = Installed();
    if (state == nullptr) {
      return FT_INVALID_HANDLE;
    }
    // The wake time is computed under the lock, but the sleep happens after the lock is released,
    // so a paced write does not block other calls on the cable.
    WakeTime wake;
    FT_STATUS status = FT_OK;
    {
      std::lock_guard lock(state->mutex);
      status = CheckHandle(*state, handle);
      if (status != FT_OK) {
        return status;
      }
      if (buffer == nullptr && count > 0) {
        return FT_INVALID_PARAMETER;
      }
      const DWORD done = WriteBytes(*state, static_cast<const std::uint8_t*>(buffer), count);
      // Only a pull breaks the loop early; the bytes already sent are still counted and reported
      // with FT_IO_ERROR.
      if (done < count) {
        status = FT_IO_ERROR;
      }
      ++state->writeCalls;
      state->bytesWritten += done;
      // Time advances only for the bytes actually put on the line, each ByteTicks long.
      wake = state->Advance(std::uint64_t{done} * state->ByteTicks());
      if (written != nullptr) {
        *written = done;
      }
    }
    SleepUntil(wake);
    return status;
  }

  // Puts bytes on the line one by one; each brings one back unless the GBA is silent.
  // A planned fault happens before the byte it is due at; a pull stops the write there.
  static DWORD WriteBytes(State& state, const std::uint8_t* bytes, DWORD count) {
    DWORD done = 0;
    while (done < count) {
      // A fault that is due is applied before this byte; only a pull, where ApplyFault returns
      // true, stops the loop, and other faults let the byte go out.
      if (FaultDue(state) && state.ApplyFault()) {
        break;
      }
      // The countdown drops once per byte sent, so faultAfter of 2 fires before the third byte.
      if (state.faultAfter) {
        --*state.faultAfter;
      }
      const std::uint64_t wordsBefore = state.gba.ClientWords();
      const std::optional<std::uint8_t> back = state.gba.Exchange(bytes[done]);
      // A word counts as completed when the GBA's client word total changes across this exchange.
      if (state.journalOn && state.gba.ClientWords() != wordsBefore) {
        // bytesWritten is raised only after the loop, so bytesWritten + done is this byte's
        // position in the whole stream.
        NoteClientWord(state, state.bytesWritten + done);
      }
      ++done;
      if (back) {
        state.receiveQueue.push_back(*back);
        ++state.bytesReturned;
      }
    }
    // A fault due right after the last byte is applied now rather than at the start of the next
    // write.
    if (FaultDue(state)) {
      state.ApplyFault();
    }
    return done;
  }

  static bool FaultDue(const State& state) { return state.faultAfter && *state.faultAfter == 0; }

  // The word just completed by the byte at `lastByte` began three bytes before it.
  static void NoteClientWord(State& state, std::uint64_t lastByte) {
    const std::uint32_t word = state.gba.LastClientWord();
    if (word != kPingWord) {
      // Example: a word completed by stream byte 11 is journaled at byte 8.
      state.journal.push_back({lastByte - 3, word});
    }
  }

  static FT_STATUS FT_Read(FT_HANDLE handle, LPVOID buffer, DWORD count, LPDWORD read) {
    if (read != nullptr) {
      *read = 0;
    }
    State* state = Installed();
    if (state == nullptr) {
      return FT_INVALID_HANDLE;
    }
    WakeTime wake;
    {
      std::lock_guard lock(state->mutex);
      const FT_STATUS status = CheckHandle(*state, handle);
      if (status != FT_OK) {
        return status;
      }
      if (buffer == nullptr && count > 0) {
        return FT_INVALID_PARAMETER;
      }
      // The read takes at most what the queue holds, and a short read is not an error.
      const DWORD got =
          static_cast<DWORD>(std::min<std::size_t>(count, state->receiveQueue.size()));
      auto* out = static_cast<std::uint8_t*>(buffer);
      for (DWORD at = 0; at < got; ++at) {
        out[at] = state->receiveQueue.front();
        state->receiveQueue.pop_front();
      }
      ++state->readCalls;
      state->bytesRead += got;
      // A read that cannot be filled returns what there is once its time-out has run.
      // A time-out of 0 (wait for ever) returns at once: nothing else could fill it.
      std::uint64_t micros = state->readLatencyMicros;
      if (got < count) {
        micros = std::max<std::uint64_t>(micros, std::uint64_t{state->readTimeoutMs} * 1000);
      }
      // Example: a 4-byte read with 2 queued and a 50 ms time-out advances max(latency, 50000)
      // microseconds, which is at least 300000 ticks.
      wake = state->Advance(micros * kTicksPerMicro);
      if (read != nullptr) {
        *read = got;
      }
    }
    SleepUntil(wake);
    // A short read still returns FT_OK; the caller learns the shortfall from *read.
    return FT_OK;
  }

  // Runs `action` on the state of an open, plugged cable.
  template <typename Action>
  static FT_STATUS OnOpenCable(FT_HANDLE handle, Action action) {
    // The mutex is held for the whole action, so a setter never interleaves with a read or write
    // on the same cable.
    State* state = Installed();
    if (state == nullptr) {
      return FT_INVALID_HANDLE;
    }
    std::lock_guard lock(state->mutex);
    const FT_STATUS status = CheckHandle(*state, handle);
    if (status != FT_OK) {
      return status;
    }
    return action(*state);
  }

  static FT_STATUS FT_ResetDevice(FT_HANDLE handle) {
    return OnOpenCable(handle, [](State& state) {
      state.receiveQueue.clear();
      return FT_STATUS{FT_OK};
    });
  }

  static FT_STATUS FT_Purge(FT_HANDLE handle, ULONG mask) {
    return OnOpenCable(handle, [mask](State& state) {
      // Written bytes leave at once, so only the receive queue holds anything.
      if ((mask & FT_PURGE_RX) != 0) {
        state.receiveQueue.clear();
      }
      return FT_STATUS{FT_OK};
    });
  }

  // Only the read time-out is stored; the write time-out is ignored.
  static FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeout, ULONG /*writeTimeout*/) {
    return OnOpenCable(handle, [readTimeout](State& state) {
      state.readTimeoutMs = readTimeout;
      return FT_STATUS{FT_OK};
    });
  }

  static FT_STATUS FT_SetDivisor(FT_HANDLE handle, USHORT divisor) {
    return OnOpenCable(handle, [divisor](State& state) {
      state.divisor = divisor;
      return FT_STATUS{FT_OK};
    });
  }

  static FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits,
                                             UCHAR parity) {
    return OnOpenCable(handle, [=](State& state) {
      if (wordLength != 7 && wordLength != 8) {
        return FT_STATUS{FT_INVALID_PARAMETER};
      }
      // Example: 8 bits, no parity and 1 stop bit give 1 + 8 + 0 + 1 = 10; 7 bits with parity and
      // two stop bits give 11. Any stopBits other than kTwoStopBits counts as one.
      state.bitsPerByte =
          1u + wordLength + (parity != 0 ? 1u : 0u) + (stopBits == kTwoStopBits ? 2u : 1u);
      return FT_STATUS{FT_OK};
    });
  }

  static FT_STATUS FT_SetFlowControl(FT_HANDLE handle, USHORT /*flowControl*/, UCHAR /*xon*/,
                                     UCHAR /*xoff*/) {
    // Flow control is accepted and ignored, but it still needs an open, plugged cable.
    return OnOpenCable(handle, [](State&) { return FT_STATUS{FT_OK}; });
  }

  static FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes) {
    return OnOpenCable(handle, [rxBytes](State& state) {
      // The handle is checked first, so an invalid handle is reported before a null rxBytes.
      if (rxBytes == nullptr) {
        return FT_STATUS{FT_INVALID_PARAMETER};
      }
      *rxBytes = static_cast<DWORD>(state.receiveQueue.size());
      return FT_STATUS{FT_OK};
    });
  }
};

// Fills each slot with the same-named static of CableEntryPoints through the entry-point list, so
// a name missing from the class fails to compile.
D2xxEntryPoints VirtualCable::EntryPoints() {
  D2xxEntryPoints table;
#define QUARN_CABLE_ENTRY(name, parameters, arguments) table.name = &CableEntryPoints::name;
  QUARN_D2XX_ENTRY_POINTS(QUARN_CABLE_ENTRY)
#undef QUARN_CABLE_ENTRY
  return table;
}

}  // namespace quarn::vgba
