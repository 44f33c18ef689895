// A virtual cable with the client running, a link bound to it, a fresh cart engine and a
// private folder for the restore file and save backups. Every test that uses it ends by
// checking that the simulated GBA saw no protocol fault.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/cart/CartOnCable.h"

namespace cart_test {

// Runs a job through the job runner, as the program does, waits for its end and returns
// how it ended.
inline JobSnapshot RunJob(JobRunner::Body body, void* parameter = nullptr) {
  const JobSnapshot seen = RunCartJob(body, parameter);
  EXPECT_NE(seen.outcome, JobOutcome::kNone) << "the job did not start";
  return seen;
}

class CartRig : public ::testing::Test, public CartOnCable {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_TRUE(StartCart(std::string(info->test_suite_name()) + "-" + info->name()));
  }

  void TearDown() override {
    for (const std::string& line : cable.ProtocolLog())
      ADD_FAILURE() << "protocol: " << line;
    StopCart();
  }
};

}  // namespace cart_test
