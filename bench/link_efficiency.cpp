// How much of the line's time carries payload, measured on the virtual cable's simulated
// clock at 1 ms per read call: NAND page batches (8 records of 2116 bytes for 8 pages of
// 2048, so at most 2048/2116 = 96.8% by the record format) and a whole 2 MB NOR read in
// 32 KB calls. Each is set against its own ceiling: the same work with no read delay, where
// only the protocol's bytes and pauses take time. "Full" comes near the record format's
// limit; "Compatibilty" is held near 40% by its pauses, not by the record format.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "link/LinkBuffers.h"
#include "link/NewQuarnLink.h"
#include "link/OptionFlags.h"
#include "link/WireOrder.h"
#include "platform/vgba/VirtualCable.h"

namespace {

using quarn::vgba::VirtualCable;

constexpr std::uint32_t kReadLatencyMicros = 1000;
constexpr std::uint32_t kRecordBytes = 2116;
constexpr std::uint32_t kBlocks = 4;

struct Session {
  explicit Session(std::uint32_t readLatencyMicros = kReadLatencyMicros) {
    cable.Install();
    cable.StartClient();
    cable.SetReadLatencyMicros(readLatencyMicros);
    link.BindD2xx(VirtualCable::EntryPoints());
    link.SetClock(&cable.Clock());
    link.OpenDevice();
    link.Sync();
  }

  // Payload bytes over the byte-times that passed on the simulated clock.
  double Efficiency(double payloadBytes) const {
    const double byteTimes = static_cast<double>(cable.SimulatedMicros()) / cable.ByteTimeMicros();
    return payloadBytes / byteTimes;
  }

  VirtualCable cable;
  CNewQuarnLink link;
};

void FillBatch(std::uint32_t firstPage) {
  for (std::uint32_t k = 0; k < 8; ++k) {
    std::uint8_t* record = g_TxBuffer.data() + k * kRecordBytes;
    WordToLinkBytes(firstPage + k, record);
    std::fill_n(record + 4, 2048, static_cast<std::uint8_t>(firstPage + k));
    std::fill_n(record + 4 + 2048, 64, std::uint8_t{0xFF});
    ToWireOrderBuffer(record + 4, 2112);
  }
}

// Writes whole blocks as the page writer does: erase at the block's first page, then one
// batch command per eight pages, each after a Sync.
void WriteBlocks(Session& session) {
  session.cable.ResetCounters();
  for (std::uint32_t block = 1; block <= kBlocks; ++block) {
    session.link.Sync();
    session.link.EraseNand(block * 64);
    for (std::uint32_t first = block * 64; first < (block + 1) * 64; first += 8) {
      FillBatch(first);
      session.link.Sync();
      session.link.WritePages();
    }
  }
  session.link.Sync();
}

// The payload fraction of the same work with no read delay: the mode's own ceiling.
template <typename Work>
double Ceiling(Work work, double payloadBytes) {
  Session session(0);
  work(session);
  return session.Efficiency(payloadBytes);
}

void BM_WritePagesBatches(benchmark::State& state) {
  g_nSpeedMode = static_cast<std::uint8_t>(state.range(0));
  constexpr double kPayload = kBlocks * 64.0 * 2048;
  const double ceiling = Ceiling(WriteBlocks, kPayload);
  double efficiency = 0;
  double micros = 0;
  for (auto _ : state) {
    Session session;
    WriteBlocks(session);
    efficiency = session.Efficiency(kPayload);
    micros = static_cast<double>(session.cable.SimulatedMicros());
    if (!session.cable.ProtocolLog().empty()) {
      state.SkipWithError("the virtual cable logged a protocol fault");
    }
  }
  g_nSpeedMode = 0;
  state.counters["payload_efficiency_pct"] = efficiency * 100;
  state.counters["mode_ceiling_pct"] = ceiling * 100;
  state.counters["of_ceiling_pct"] = efficiency / ceiling * 100;
  state.counters["record_format_limit_pct"] = 2048.0 / 2116 * 100;
  state.counters["simulated_ms"] = micros / 1000;
  state.counters["simulated_KBps"] = kBlocks * 64.0 * 2048 / 1024 / (micros / 1e6);
}
BENCHMARK(BM_WritePagesBatches)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("speed_mode")
    ->Unit(benchmark::kMillisecond);

constexpr std::uint32_t kNorSize = 0x200000;

// Reads the whole NOR in 32 KB calls, each after a Sync.
void ReadNor(Session& session) {
  constexpr std::uint32_t kChunk = 0x8000;
  session.cable.ResetCounters();
  for (std::uint32_t offset = 0; offset < kNorSize; offset += kChunk) {
    session.link.Sync();
    session.link.ReadNor(offset, kChunk);
  }
}

void BM_ReadWholeNor(benchmark::State& state) {
  const double ceiling = Ceiling(ReadNor, kNorSize);
  double efficiency = 0;
  double micros = 0;
  for (auto _ : state) {
    Session session;
    ReadNor(session);
    efficiency = session.Efficiency(kNorSize);
    micros = static_cast<double>(session.cable.SimulatedMicros());
    if (!session.cable.ProtocolLog().empty()) {
      state.SkipWithError("the virtual cable logged a protocol fault");
    }
  }
  state.counters["payload_efficiency_pct"] = efficiency * 100;
  state.counters["read_ceiling_pct"] = ceiling * 100;
  state.counters["of_ceiling_pct"] = efficiency / ceiling * 100;
  state.counters["simulated_ms"] = micros / 1000;
  state.counters["simulated_KBps"] = kNorSize / 1024.0 / (micros / 1e6);
}
BENCHMARK(BM_ReadWholeNor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
