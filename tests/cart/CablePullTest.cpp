// Every cart job cut by a pulled cable, a GBA reset and a silent GBA at the edges of its
// phases and at seeded random bytes; the soak benchmark runs thousands of such cuts.
#include <gtest/gtest.h>

#include <random>

#include "tests/cart/soak/CablePull.h"

namespace cart_soak {
namespace {

// Cuts a job takes in this test: the dump reads 4 MB a run, the others far less.
std::size_t PointsFor(PullJob job) {
  return job == PullJob::kDump ? 9 : 30;
}

// Up to two thirds of the points at phase edges, spread over all of them; the rest random.
std::vector<std::uint64_t> PointsOf(const CablePull& pull, std::size_t count, std::uint32_t seed) {
  const std::vector<std::uint64_t> edges = pull.PhaseEdges();
  std::vector<std::uint64_t> points;
  const std::size_t fromEdges = std::min(edges.size(), count * 2 / 3);
  for (std::size_t i = 0; i < fromEdges; ++i) {
    points.push_back(edges[i * edges.size() / fromEdges]);
  }
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<std::uint64_t> anywhere(0, pull.TotalBytes() - 1);
  while (points.size() < count) {
    points.push_back(anywhere(rng));
  }
  return points;
}

class CablePullTest : public ::testing::TestWithParam<PullJob> {};

TEST_P(CablePullTest, EveryCutEndsAsALostLinkAndCostsNoFile) {
  CablePull pull(GetParam());
  const PointResult whole = pull.RunWhole();
  EXPECT_TRUE(whole.Held()) << "whole run: " << whole.failure;
  const Fault faults[] = {Fault::kPull, Fault::kGbaReset, Fault::kGbaSilent};
  const std::vector<std::uint64_t> points =
      PointsOf(pull, PointsFor(GetParam()), static_cast<std::uint32_t>(GetParam()) + 1);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Fault fault = faults[i % 3];
    const PointResult cut = pull.RunCut(points[i], fault);
    EXPECT_TRUE(cut.Held()) << FaultName(fault) << " after " << points[i] << " of "
                            << pull.TotalBytes() << " bytes: " << cut.failure;
  }
}

INSTANTIATE_TEST_SUITE_P(Jobs, CablePullTest, ::testing::ValuesIn(AllPullJobs()),
                         [](const auto& info) { return std::string(PullJobName(info.param)); });

}  // namespace
}  // namespace cart_soak
