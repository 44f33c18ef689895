// Everything the link monitor asks of the window, in one small interface: the window
// implements it over its status line, menus, progress bar, tray, sounds and cart list, and
// tests implement it with a recorder. Every call but Post comes on the window thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class MonitorHost {
 public:
  enum class Sound { kDone, kDead, kTick, kGlobal };

  virtual ~MonitorHost() = default;

  // ---- the window ----
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetMenuState(int mode) = 0;
  virtual void EnableOriginalCartItems() = 0;
  virtual void SetProgressPos(std::uint32_t position) = 0;
  // One step of the job progress bar, never past its maximum.
  virtual void StepProgress() = 0;
  // The tray's picture: the link present, or not.
  virtual void SetTrayLink(bool link) = 0;
  virtual void StopTrayAnimation() = 0;
  // Shows the window and repaints it at once.
  virtual void ShowWindow() = 0;
  // Hides the window into the tray, or minimises it where there is no tray.
  virtual void HideWindow() = 0;
  virtual void PlaySound(Sound sound) = 0;
  // Refills the cart list with one kind (0 games) from the in-memory tables.
  virtual void ShowList(int kind) = 0;
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
  virtual bool AskOkCancel(const std::string& text, const std::string& caption) = 0;

  // Whether the restore marker is set: the restore file holds the tables of the last table
  // write that Update All or Delete made.
  virtual bool RestoreMarkerSet() const = 0;

  // ---- the cart ----
  // Whether no job, upload, link task or command holds the cart.
  virtual bool CartFree() const = 0;
  // Holds the cart for the monitor's link work; false when something else holds it.
  virtual bool TakeCart() = 0;
  virtual void ReleaseCart() = 0;
  // Starts the GBA client upload on its own thread (it holds the cart until it ends).
  virtual bool StartUpload() = 0;

  // ---- threads ----
  // Runs `call` on the window thread, after what is already waiting there; callable from
  // any thread.
  virtual void Post(std::function<void()> call) = 0;
};
