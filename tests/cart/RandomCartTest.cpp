// Random cart images through fetch, listing, backups, saves, adds, a delete and Update All:
// a thousand seeds in ten shards, each operation within the blocks it owns.
#include <gtest/gtest.h>

#include "tests/cart/soak/RandomCarts.h"

namespace cart_soak {
namespace {

constexpr std::uint32_t kShards = 10;
constexpr std::uint32_t kSeedsPerShard = 100;

class RandomCartTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RandomCartTest, EveryOperationStaysInsideTheBlocksItOwns) {
  RandomCarts carts;
  for (std::uint32_t i = 0; i < kSeedsPerShard; ++i) {
    const std::uint32_t seed = GetParam() * kSeedsPerShard + i;
    const std::string failure = carts.Run(seed);
    EXPECT_TRUE(failure.empty()) << "seed " << seed << ": " << failure;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCartTest, ::testing::Range(0u, kShards),
                         [](const auto& info) {
                           const std::uint32_t first = info.param * kSeedsPerShard;
                           return "From" + std::to_string(first) + "To" +
                                  std::to_string(first + kSeedsPerShard - 1);
                         });

}  // namespace
}  // namespace cart_soak
