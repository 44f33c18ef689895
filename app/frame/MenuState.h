// Which commands may run: the menu mode of the cart items (0 while the cart is not ready or
// a job runs, 1 while a GBA answers without a recognised cart, 2 while the cart is ready),
// the Original Cart items, the job gate and the restore marker. Free of Qt, so the rules
// can be tested without a window.
#pragma once

#include <atomic>

// 1 only while menu mode 2 holds; written by SetMenuState.
extern std::atomic<int> g_bUiEnabled;

// How a command's availability is decided.
enum class Enabling {
  kCart,          // menu mode 2
  kLinkerLogo,    // menu mode 1 or 2 (a client answers, with or without a cart)
  kOriginalCart,  // the Original Cart items, enabled only by EnableOriginalCartItems
  kRestore,       // menu mode 2 while the restore marker is set
  kPopup,         // the cart list's pop-up items: their handlers make their own checks
  kAlways,        // Options, Help, the tray menu, Exit and the pane keys
};

struct CommandContext {
  int mode = 0;
  bool originalCart = false;    // EnableOriginalCartItems since the last mode change
  bool gateFree = true;         // no job, upload or link task holds the cart
  bool restorePending = false;  // the restore marker is set
};

// Whether a command of that enabling may run now. Every route into the cart (menus,
// toolbar, keys, pop-up, drops, double clicks, drags) asks through this.
bool IsEnabledIn(Enabling enabling, const CommandContext& context);

// The menu modes as the window keeps them.
class MenuModes {
 public:
  // Modes 0, 1 and 2; any other value changes nothing and returns false. Every mode
  // grays the Original Cart items again.
  bool Set(int mode);
  void EnableOriginalCart() { m_originalCart = true; }
  int Mode() const { return m_mode; }
  bool OriginalCart() const { return m_originalCart; }

 private:
  int m_mode = 0;
  bool m_originalCart = false;
};
