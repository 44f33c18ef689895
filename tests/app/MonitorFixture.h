// A started program whose 500 ms tick the test drives itself: the window fixture with its
// virtual cable, scripted questions, a sound player and a tray that record, and helpers that
// tick, run commands and wait until the monitor, the jobs and the upload have settled.
#pragma once

#include <QProgressBar>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "app/cartview/NewQuarnView.h"
#include "app/frame/TrayIcon.h"
#include "app/monitor/FrameMonitor.h"
#include "app/monitor/SoundPlayer.h"
#include "tests/app/ScriptedPrompts.h"
#include "tests/app/WindowFixture.h"

class RecordingSounds : public SoundPlayer {
 public:
  explicit RecordingSounds(QStringList& played) : m_played(played) {}
  void Play(const QString& name) override { m_played << name; }

 private:
  QStringList& m_played;
};

class RecordingTray : public TrayIcon {
 public:
  bool IsAvailable() const override { return true; }
  void Show() override {}
  void Remove() override {}
  void SetPicture(Picture picture) override { m_picture = picture; }
  Picture CurrentPicture() const override { return m_picture; }
  void StartAnimation(int) override { m_animating = true; }
  void StopAnimation() override { m_animating = false; }
  bool IsAnimating() const override { return m_animating; }

 private:
  Picture m_picture = Picture::kNoLink;
  bool m_animating = false;
};

struct MonitorFixture {
  WindowFixture window;
  ScriptedPromptsScope prompts;
  QStringList sounds;
  RecordingTray* tray = nullptr;
  CMainFrame* frame = nullptr;

  MonitorFixture() {
    frame = window.frame;
    if (frame == nullptr) return;
    ReplaceSounds(std::make_unique<RecordingSounds>(sounds));
    auto recording = std::make_unique<RecordingTray>();
    tray = recording.get();
    frame->ReplaceTray(std::move(recording));
  }
  // A link test ends with the simulated GBA having seen no protocol fault.
  ~MonitorFixture() {
    ReplaceSounds(nullptr);
    for (const std::string& line : window.cable.ProtocolLog()) {
      QTest::qFail(("protocol: " + line).c_str(), __FILE__, __LINE__);
      break;
    }
  }
  MonitorFixture(const MonitorFixture&) = delete;
  MonitorFixture& operator=(const MonitorFixture&) = delete;

  CNewQuarnApp& App() const { return *window.app; }
  LinkMonitor& Monitor() const { return frame->Monitor().Monitor(); }
  CNewQuarnView& List() const { return *frame->CartView(); }

  bool Settled() const {
    return Monitor().Idle() && frame->Gate().IsFree() && !frame->UploadRunning() &&
           !frame->Runner().Joinable();
  }
  bool Settle(int ms = 60000) const {
    return WindowFixture::RunUntil([this] { return Settled(); }, ms);
  }
  // One tick and what it set off.
  bool Tick() {
    frame->OnTimer(25);
    return Settle();
  }
  // Ticks until the cart is found and read; false when that does not come.
  bool TickToReady() {
    for (int tick = 0; tick < 12; ++tick) {
      if (!Tick()) return false;
      if (App().m_bCartFound != 0 && frame->MenuMode() == 2) return true;
    }
    return false;
  }
  // A command as its menu item runs it, and what it set off.
  bool Run(int id) {
    frame->RunCommand(id);
    return Settle();
  }

  // A folder for the test's own files.
  std::filesystem::path Folder() const {
    const std::filesystem::path folder = window.startup.root.filePath("files").toStdString();
    std::filesystem::create_directories(folder);
    return folder;
  }
  std::string MakeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const auto path = Folder() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  // Bytes that tell one file from another.
  static std::vector<std::uint8_t> Pattern(std::size_t size, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes)
      b = static_cast<std::uint8_t>(rng());
    return bytes;
  }
  static std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Checks the rows of these names.
  void Check(const std::vector<std::string>& names) {
    CNewQuarnView& list = List();
    for (int row = 0; row < list.GetItemCount(); ++row) {
      const std::string text = list.GetItemText(row, 0);
      if (std::find(names.begin(), names.end(), text) != names.end()) list.SetCheck(row, true);
    }
  }
  int BarMaximum() const { return frame->ProgressBar()->maximum(); }
};
