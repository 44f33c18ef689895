// A link bound to the recording driver stand-in, with the cable attached and opened, its
// clock on the stand-in's clock, and message boxes captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FakeD2xx.h"
#include "link/NewQuarnLink.h"
#include "link/UserMessages.h"

struct CapturedMessage {
  std::string text;
  std::string caption;
  bool operator==(const CapturedMessage&) const = default;
};

class MessageCapture {
 public:
  MessageCapture() {
    m_previous =
        quarn::SetMessageBoxHandler([this](const std::string& text, const std::string& caption) {
          messages.push_back({text, caption});
        });
  }
  ~MessageCapture() { quarn::SetMessageBoxHandler(std::move(m_previous)); }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  std::vector<CapturedMessage> messages;

 private:
  quarn::MessageBoxHandler m_previous;
};

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    link.BindD2xx(fake.EntryPoints());
    link.SetClock(&fake.clock);
    fake.devices = {"USB <-> Serial"};
    ASSERT_EQ(link.OpenDevice(), 1);
    fake.TakeEvents();
  }

  FakeD2xx& fake = FakeD2xx::Instance();
  CNewQuarnLink link;
  MessageCapture capture;
};
