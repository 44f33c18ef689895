// The cable-pull soak: every cart job cut by a pulled cable, a GBA reset and a silent GBA
// at every edge of its phases and at seeded random bytes, each cut followed by a re-plug,
// a refresh, the restore where it is due, and a normal add and Update All; then random
// cart images through every operation. Prints how many held of how many; the goal is all.
//
//   bench_cable_soak [random cuts per job and fault (default 100)] [images (default 1000)]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/cart/soak/CablePull.h"
#include "tests/cart/soak/RandomCarts.h"

namespace {

using cart_soak::CablePull;
using cart_soak::Fault;
using cart_soak::PullJob;

constexpr int kFailuresShown = 10;

struct Tally {
  std::uint64_t held = 0;
  std::uint64_t total = 0;
  int shown = 0;

  void Count(bool ok, const std::string& what) {
    ++total;
    held += ok ? 1 : 0;
    if (!ok && shown++ < kFailuresShown) {
      std::printf("  FAILED %s\n", what.c_str());
    }
  }
  double Percent() const {
    return total == 0 ? 100.0 : 100.0 * static_cast<double>(held) / static_cast<double>(total);
  }
};

std::uint64_t Arg(int argc, char** argv, int index, std::uint64_t fallback) {
  return argc > index ? std::strtoull(argv[index], nullptr, 10) : fallback;
}

void SoakJob(PullJob job, std::uint64_t randomCuts, Tally& cuts) {
  CablePull pull(job);
  const std::uint64_t before = cuts.total;
  const std::uint64_t heldBefore = cuts.held;
  const cart_soak::PointResult whole = pull.RunWhole();
  cuts.Count(whole.Held(), std::string(PullJobName(job)) + " whole run: " + whole.failure);
  const std::vector<std::uint64_t> edges = pull.PhaseEdges();
  std::mt19937_64 rng(static_cast<std::uint64_t>(job) + 2026);
  std::uniform_int_distribution<std::uint64_t> anywhere(0, pull.TotalBytes() - 1);
  for (const Fault fault : {Fault::kPull, Fault::kGbaReset, Fault::kGbaSilent}) {
    std::vector<std::uint64_t> points = edges;
    for (std::uint64_t i = 0; i < randomCuts; ++i) {
      points.push_back(anywhere(rng));
    }
    for (const std::uint64_t at : points) {
      const cart_soak::PointResult cut = pull.RunCut(at, fault);
      cuts.Count(cut.Held(), std::string(PullJobName(job)) + " " + cart_soak::FaultName(fault) +
                                 " after " + std::to_string(at) + ": " + cut.failure);
    }
  }
  std::printf("%-22s %9llu bytes a run  %4zu phase edges  held %5llu / %5llu\n", PullJobName(job),
              static_cast<unsigned long long>(pull.TotalBytes()), edges.size(),
              static_cast<unsigned long long>(cuts.held - heldBefore),
              static_cast<unsigned long long>(cuts.total - before));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t randomCuts = Arg(argc, argv, 1, 100);
  const std::uint64_t images = Arg(argc, argv, 2, 1000);

  Tally cuts;
  for (const PullJob job : cart_soak::AllPullJobs()) {
    SoakJob(job, randomCuts, cuts);
  }
  Tally carts;
  cart_soak::RandomCarts random;
  for (std::uint32_t seed = 0; seed < images; ++seed) {
    const std::string failure = random.Run(seed);
    carts.Count(failure.empty(), "image " + std::to_string(seed) + ": " + failure);
  }
  std::printf("cuts held    %6llu / %6llu  (%.2f%%, goal 100%%)\n",
              static_cast<unsigned long long>(cuts.held),
              static_cast<unsigned long long>(cuts.total), cuts.Percent());
  std::printf("images held  %6llu / %6llu  (%.2f%%, goal 100%%)\n",
              static_cast<unsigned long long>(carts.held),
              static_cast<unsigned long long>(carts.total), carts.Percent());
  return cuts.held == cuts.total && carts.held == carts.total ? 0 : 1;
}
