// The link monitor inside the main window: the window's side of the monitor's host
// interface (status line, menus, progress bar, tray, visibility, sounds, cart list, the job
// gate, the upload), and the 500 ms tick and the job completion handed to the monitor.
#pragma once

#include <memory>

#include "app/monitor/core/LinkMonitor.h"
#include "app/monitor/core/MonitorHost.h"

class CMainFrame;

class FrameMonitor : public MonitorHost {
 public:
  // Installs the tick and the job completion in the frame.
  explicit FrameMonitor(CMainFrame& frame);
  ~FrameMonitor() override;
  FrameMonitor(const FrameMonitor&) = delete;
  FrameMonitor& operator=(const FrameMonitor&) = delete;

  LinkMonitor& Monitor() { return *m_monitor; }
  // Stops new link work and waits, the window painting meanwhile, until none runs or
  // `milliseconds` have passed; true when none runs.
  bool Stop(int milliseconds);

  // ---- MonitorHost ----
  void SetStatusText(const std::string& text) override;
  void SetMenuState(int mode) override;
  void EnableOriginalCartItems() override;
  void SetProgressPos(std::uint32_t position) override;
  void StepProgress() override;
  void SetTrayLink(bool link) override;
  void StopTrayAnimation() override;
  void ShowWindow() override;
  void HideWindow() override;
  void PlaySound(Sound sound) override;
  void ShowList(int kind) override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  bool AskOkCancel(const std::string& text, const std::string& caption) override;
  bool RestoreMarkerSet() const override;
  bool CartFree() const override;
  bool TakeCart() override;
  void ReleaseCart() override;
  bool StartUpload() override;
  void Post(std::function<void()> call) override;

 private:
  CMainFrame& m_frame;
  std::unique_ptr<LinkMonitor> m_monitor;
};
