// Decoding speed of the RAR 2.0 decoder against its peers, on three archives made by the
// test encoder: 16 MB of text-like bytes (LZ), 8 MB of two-channel sound (audio mode) and a
// 32 MB game image (4 MB of code-like bytes, the rest 0xFF padding).
//
// Every figure is the least processor time of several runs of decoding alone, in this
// one run:
// - ours: RarExtractToMemory into a fresh, empty image buffer each run, as the add's
//   extraction calls it, so the output's allocation and the first touch of its pages are
//   counted;
// - ours, warm: into the buffer kept from the run before (printed, not compared);
// - ours, fresh process: one extraction timed inside a new process (printed, not compared);
// - unar: the whole process writing the member to /dev/null, less the same process on a
//   tiny archive (its start-up, parsing and exit), both printed;
// - libunarr: in-process, into fresh memory each run, as ours.
// The ratios compare ours (fresh buffer) with each peer. The goals: at least 2x unar and
// 1.5x libunarr on each archive, and faster than both on the game image.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "bench/BenchProcess.h"
#include "tests/support/rarencoder/RarTestData.h"
#include "tests/support/rarencoder/RarTestEncoder.h"
#include "unrar/RarArchive.h"

#if defined(QUARN_HAVE_UNARR)
#include <unarr.h>
#endif

namespace {

namespace fs = std::filesystem;
constexpr int kRuns = 9;
constexpr double kGoalVsUnar = 2.0;
constexpr double kGoalVsUnarr = 1.5;

double Since(double start) {
  return bench::ProcessSeconds() - start;
}

// Thumb-like code: halfwords from a small vocabulary, literal words of ROM, RAM and I/O
// addresses, and repeated stretches of earlier code; then 0xFF up to `total`.
std::vector<std::uint8_t> GameLikeData(std::size_t total, std::size_t codeBytes,
                                       std::uint32_t seed) {
  static constexpr std::uint8_t kHighBytes[] = {0x1C, 0x20, 0x21, 0x28, 0x30, 0x40, 0x43, 0x46,
                                                0x47, 0x48, 0x49, 0x4A, 0x60, 0x68, 0x70, 0x78,
                                                0x80, 0x88, 0xB5, 0xBD, 0xD0, 0xD1, 0xE0, 0xF0};
  std::mt19937 rng(seed);
  std::vector<std::uint16_t> vocabulary(512);
  for (auto& h : vocabulary)
    h = static_cast<std::uint16_t>(kHighBytes[rng() % sizeof(kHighBytes)] << 8 | (rng() & 0xFF));
  std::vector<std::uint8_t> out;
  out.reserve(total);
  auto put16 = [&](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  while (out.size() < codeBytes) {
    const std::uint32_t r = rng() % 100;
    if (r < 6 && out.size() > 65536) {
      const std::size_t back = 2 * (1 + rng() % 32768);
      const std::size_t len = 16 + rng() % 112;
      const std::size_t from = out.size() - back;
      for (std::size_t i = 0; i < len; ++i)
        out.push_back(out[from + i]);
    } else if (r < 10) {
      static constexpr std::uint32_t kBases[] = {0x08000000, 0x03000000, 0x02000000, 0x04000000};
      const std::uint32_t base = kBases[rng() % 4];
      const std::uint32_t word = base | (rng() & (base == 0x04000000 ? 0x3FE : 0x3FFFC));
      put16(word);
      put16(word >> 16);
    } else {
      // Small indices are common, as a few instructions are in real code.
      const std::uint32_t a = rng() % 512, b = rng() % 512;
      put16(vocabulary[std::min(a, b)]);
    }
  }
  out.resize(codeBytes);
  out.resize(total, 0xFF);
  return out;
}

struct BenchArchive {
  const char* label;
  std::string member;
  std::vector<std::uint8_t> data;
  fs::path path;
};

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

BenchArchive Make(const fs::path& dir, const char* label, const char* file, rarenc::Member m) {
  BenchArchive a{label, m.name, m.data, dir / file};
  WriteFile(a.path, rarenc::BuildArchive({std::move(m)}));
  return a;
}

// Each Time* makes one run and gives its processor time, 0 when it fails. The runs of all
// contenders alternate, so that a change of the machine's load meets them alike.

// Ours into `buffer`: an empty one for the add's path, the one of the run before for warm.
double TimeOurs(const BenchArchive& a, ImageBuffer& buffer) {
  std::uint32_t size = 0;
  const double start = bench::ProcessSeconds();
  const int ok = RarExtractToMemory(buffer, size, a.member, a.path.string(), nullptr);
  const double s = Since(start);
  return ok && size == a.data.size() && std::ranges::equal(buffer, a.data) ? s : 0;
}

double TimeOursFreshBuffer(const BenchArchive& a) {
  ImageBuffer buffer;
  return TimeOurs(a, buffer);
}

// One extraction in this process, as the fresh-process child runs it.
int RunFreshChild(const char* archive, const char* member) {
  ImageBuffer buffer;
  std::uint32_t size = 0;
  const double start = bench::ProcessSeconds();
  const int ok = RarExtractToMemory(buffer, size, member, archive, nullptr);
  const double s = Since(start);
  if (!ok) return 1;
  std::printf("%.9f\n", s);
  return 0;
}

double TimeOursFreshProcess(const std::string& self, const BenchArchive& a) {
  const auto out = bench::RunCommand({self, "--fresh", a.path.string(), a.member}, true);
  return out ? std::strtod(out->c_str(), nullptr) : 0;
}

double TimeUnar(const fs::path& archive) {
  return bench::BestCommandSeconds({"unar", "-q", "-o", "-", archive.string()}, 1);
}

#if defined(QUARN_HAVE_UNARR)
// libunarr into fresh memory that nothing has touched yet; 0 with the reason when it refuses
// the archive or gives other bytes.
double TimeUnarr(const BenchArchive& a, std::string& refusal) {
  const double start = bench::ProcessSeconds();
  const auto memory = std::make_unique_for_overwrite<std::uint8_t[]>(a.data.size());
  const std::span<std::uint8_t> buffer(memory.get(), a.data.size());
  ar_stream* stream = ar_open_file(a.path.c_str());
  ar_archive* archive = stream ? ar_open_rar_archive(stream) : nullptr;
  bool ok = archive != nullptr;
  if (!ok) refusal = "it cannot open the archive";
  if (ok && !ar_parse_entry(archive)) {
    ok = false;
    refusal = "it cannot read the member's header";
  }
  if (ok && (ar_entry_get_size(archive) != buffer.size() ||
             !ar_entry_uncompress(archive, buffer.data(), buffer.size()))) {
    ok = false;
    refusal = "it stops with an error while decoding";
  }
  const double s = Since(start);
  if (archive) ar_close_archive(archive);
  if (stream) ar_close(stream);
  if (ok && !std::equal(buffer.begin(), buffer.end(), a.data.begin(), a.data.end())) {
    ok = false;
    refusal = "its bytes differ from the member";
  }
  return ok ? s : 0;
}
#else
double TimeUnarr(const BenchArchive&, std::string& refusal) {
  refusal = "libunarr was not found when this benchmark was built";
  return 0;
}
#endif

// The least time of the runs so far; a failed run makes the figure 0 for good.
struct Best {
  double seconds = -1;
  void Add(double s) {
    if (seconds == 0) return;
    seconds = (s <= 0 || seconds < 0) ? s : std::min(seconds, s);
  }
  double Get() const { return std::max(seconds, 0.0); }
};

struct Figures {
  Best ours, warm, freshProcess, unarWhole, unarStartup, unarr;
};

Figures Measure(const std::string& self, const BenchArchive& a, const BenchArchive& tiny,
                std::string& refusal) {
  Figures f;
  ImageBuffer warmBuffer;
  for (int run = 0; run < kRuns; ++run) {
    f.ours.Add(TimeOursFreshBuffer(a));
    f.warm.Add(TimeOurs(a, warmBuffer));
    f.freshProcess.Add(TimeOursFreshProcess(self, a));
    f.unarStartup.Add(TimeUnar(tiny.path));
    f.unarWhole.Add(TimeUnar(a.path));
    f.unarr.Add(TimeUnarr(a, refusal));
  }
  return f;
}

double MBps(std::size_t bytes, double seconds) {
  return seconds > 0 ? static_cast<double>(bytes) / (1 << 20) / seconds : 0;
}

void PrintRatio(const char* peer, double ours, double theirs, double goal, bool& met) {
  if (theirs <= 0 || ours <= 0) {
    std::printf("    vs %-9s  -\n", peer);
    return;
  }
  const double ratio = theirs / ours;
  met = met && ratio >= goal;
  std::printf("    vs %-9s %5.2fx  (goal >= %.1fx: %s)\n", peer, ratio, goal,
              ratio >= goal ? "met" : "NOT met");
}

bool Report(const std::string& self, const BenchArchive& a, const BenchArchive& tiny) {
  const std::size_t n = a.data.size();
  std::string refusal;
  const Figures f = Measure(self, a, tiny, refusal);
  const double ours = f.ours.Get(), warm = f.warm.Get(), unarr = f.unarr.Get();
  const double freshProcess = f.freshProcess.Get();
  const double unarWhole = f.unarWhole.Get(), unarStartup = f.unarStartup.Get();
  const double unar = unarWhole > 0 ? std::max(unarWhole - unarStartup, 1e-6) : 0;

  std::printf("%s: %zu bytes, archive %ju bytes\n", a.label, n,
              static_cast<std::uintmax_t>(fs::file_size(a.path)));
  if (ours <= 0) {
    std::printf("    ours FAILED to decode the archive\n");
    return false;
  }
  std::printf("    ours                 %8.2f ms  %8.1f MB/s  (fresh output buffer, as an add)\n",
              ours * 1e3, MBps(n, ours));
  std::printf(
      "    ours, warm           %8.2f ms  %8.1f MB/s  (buffer of the run before; not compared)\n",
      warm * 1e3, MBps(n, warm));
  std::printf("    ours, fresh process  %8.2f ms  %8.1f MB/s  (a new process; not compared)\n",
              freshProcess * 1e3, MBps(n, freshProcess));
  if (unarWhole > 0) {
    std::printf(
        "    unar                 %8.2f ms  %8.1f MB/s  (whole process %.2f ms, less "
        "%.2f ms start-up on a 64-byte member)\n",
        unar * 1e3, MBps(n, unar), unarWhole * 1e3, unarStartup * 1e3);
  } else {
    std::printf("    unar                 not available or failed\n");
  }
  if (unarr > 0) {
    std::printf("    libunarr             %8.2f ms  %8.1f MB/s  (fresh output memory)\n",
                unarr * 1e3, MBps(n, unarr));
  } else {
    std::printf("    libunarr             refused this archive: %s\n", refusal.c_str());
  }
  bool met = true;
  PrintRatio("unar", ours, unar, kGoalVsUnar, met);
  PrintRatio("libunarr", ours, unarr, kGoalVsUnarr, met);
  return met;
}

fs::path MakeWorkDir() {
  std::string pattern = (fs::temp_directory_path() / "quarn-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--fresh") == 0) return RunFreshChild(argv[2], argv[3]);
  const std::string self = fs::canonical("/proc/self/exe").string();
  const fs::path dir = MakeWorkDir();

  const BenchArchive tiny =
      Make(dir, "tiny", "tiny.rar", {"tiny.txt", rarenc::TextLikeData(64, 3), rarenc::Mode::Lz});
  std::printf("processor time, the least of %d runs taken in turn\n\n", kRuns);

  const BenchArchive archives[] = {
      Make(dir, "LZ, 16 MB of text-like bytes", "lz.rar",
           {"game.gba", rarenc::TextLikeData(16u << 20, 1, 900000), rarenc::Mode::Lz}),
      Make(dir, "audio mode, 8 MB of two-channel sound", "audio.rar",
           {"sound.wav", rarenc::WaveData(8u << 20, 2, 2), rarenc::Mode::Audio, 2}),
      Make(dir, "game image, 32 MB: 4 MB of code, then 0xFF", "game.rar",
           {"game.gba", GameLikeData(32u << 20, 4u << 20, 4), rarenc::Mode::Lz}),
  };
  bool allMet = true;
  for (const BenchArchive& a : archives) {
    allMet = Report(self, a, tiny) && allMet;
  }
  std::printf("\nevery goal met: %s\n", allMet ? "yes" : "no");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return 0;
}
