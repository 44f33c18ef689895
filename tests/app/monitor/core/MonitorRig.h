// A link monitor with a host that records what the window would have been told, a virtual
// cable behind the link, and a fresh cart engine. Posted calls run when the test drains
// them; the upload runs where the window would start its thread. Every test ends by checking
// that the simulated GBA saw no protocol fault.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/monitor/core/LinkMonitor.h"
#include "cart/CartEngine.h"
#include "cart/CartFolders.h"
#include "link/LoaderSignals.h"
#include "link/OptionFlags.h"
#include "platform/vgba/VirtualCable.h"

namespace monitor_test {

class RecordingHost : public MonitorHost {
 public:
  std::vector<std::string> events;  // "status:..", "menu:2", "sound:done", ...
  bool cartHeld = false;
  bool answerOk = true;
  bool restoreMarker = false;
  std::vector<std::string> questions;
  std::vector<std::string> messages;
  CNewQuarnLink* link = nullptr;

  void SetStatusText(const std::string& text) override { Note("status:" + text); }
  void SetMenuState(int mode) override { Note("menu:" + std::to_string(mode)); }
  void EnableOriginalCartItems() override { Note("original-cart"); }
  void SetProgressPos(std::uint32_t position) override { Note("bar:" + std::to_string(position)); }
  void StepProgress() override { ++steps; }
  void SetTrayLink(bool linked) override { Note(linked ? "tray:link" : "tray:nolink"); }
  void StopTrayAnimation() override { Note("tray:stop"); }
  void ShowWindow() override { Note("show"); }
  void HideWindow() override { Note("hide"); }
  void PlaySound(Sound sound) override {
    static const char* const kNames[] = {"done", "dead", "tick", "Global"};
    Note(std::string("sound:") + kNames[static_cast<int>(sound)]);
  }
  void ShowList(int kind) override { Note("list:" + std::to_string(kind)); }
  void ShowMessage(const std::string& text, const std::string&) override {
    messages.push_back(text);
  }
  bool AskOkCancel(const std::string& text, const std::string&) override {
    questions.push_back(text);
    return answerOk;
  }
  bool RestoreMarkerSet() const override { return restoreMarker; }
  bool CartFree() const override { return !cartHeld; }
  bool TakeCart() override {
    if (cartHeld) return false;
    cartHeld = true;
    return true;
  }
  void ReleaseCart() override { cartHeld = false; }
  bool StartUpload() override {
    Note("upload");
    g_bLoaderBusy = 1;
    link->LoaderUploadThread(nullptr);
    return true;
  }
  void Post(std::function<void()> call) override {
    {
      std::lock_guard lock(m_lock);
      m_posted.push_back(std::move(call));
    }
    m_wake.notify_all();
  }

  // Runs posted calls until the monitor is idle and nothing waits; false on a time-out.
  bool Drain(const LinkMonitor& monitor) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      std::function<void()> call;
      {
        std::unique_lock lock(m_lock);
        m_wake.wait_until(
            lock,
            std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(2)),
            [this] { return !m_posted.empty(); });
        if (!m_posted.empty()) {
          call = std::move(m_posted.front());
          m_posted.pop_front();
        }
      }
      if (call) {
        call();
        continue;
      }
      if (monitor.Idle()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
    }
  }

  // The events since the last call.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  int TakeSteps() { return std::exchange(steps, 0); }
  bool Saw(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }

 private:
  void Note(const std::string& event) { events.push_back(event); }

  int steps = 0;
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_posted;
};

class MonitorRig : public ::testing::Test {
 protected:
  quarn::vgba::VirtualCable cable;
  CNewQuarnLink link;
  RecordingHost host;
  std::unique_ptr<LinkMonitor> monitor;
  std::filesystem::path dir;

  void SetUp() override {
    ResetCartEngine();
    g_bIgf = 0;
    g_bAutoBackupSave = 0;
    g_bLoaderBusy = 0;
    g_bLoaderNeeded = 1;
    g_nLoaderStep = 0;
    cable.Install();
    link.BindD2xx(quarn::vgba::VirtualCable::EntryPoints());
    link.SetClock(&cable.Clock());
    g_pLink = &link;
    host.link = &link;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("quarn-monitor-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    g_szAppDir.Set(dir.string() + "/");
    g_szDefaultDir.Set(dir.string());
    monitor = std::make_unique<LinkMonitor>(link, host);
  }

  void TearDown() override {
    monitor.reset();
    for (const std::string& line : cable.ProtocolLog())
      ADD_FAILURE() << "protocol: " << line;
    g_pLink = nullptr;
    std::filesystem::remove_all(dir);
  }

  // One tick and everything it set off.
  void Tick() {
    monitor->Tick();
    ASSERT_TRUE(host.Drain(*monitor));
  }

  // Link, client and cart flags all set, as after a detected cart.
  void ConnectedCart() {
    cable.StartClient();
    ASSERT_EQ(link.OpenDevice(), 1);
    ASSERT_EQ(link.DetectCart(), 1);
    link.m_bLinkPresent = 1;
    link.m_bClientRunning = 1;
    link.m_bCartFound = 1;
    monitor->m_bWindowShown = true;
    cable.ClearProtocolLog();
  }
};

}  // namespace monitor_test
