/*
 * Decides from a command's enabling rule and the current context whether it may run, and keeps the
 * menu mode together with the shared flag that follows it; every rule except kAlways also needs
 * the gate free.
 */
#include "app/frame/MenuState.h"

std::atomic<int> g_bUiEnabled{0};

bool IsEnabledIn(Enabling enabling, const CommandContext& context) {
  switch (enabling) {
    case Enabling::kAlways:
      return true;
    case Enabling::kPopup:
      return context.gateFree;
    case Enabling::kCart:
      return context.gateFree && context.mode == 2;
    case Enabling::kLinkerLogo:
      return context.gateFree && (context.mode == 1 || context.mode == 2);
    case Enabling::kOriginalCart:
      return context.gateFree && context.originalCart;
    case Enabling::kRestore:
      return context.gateFree && context.mode == 2 && context.restorePending;
  }
  // Reached only for a value outside the enum's named cases.
  return false;
}

bool MenuModes::Set(int mode) {
  if (mode < 0 || mode > 2) {
    return false;
  }
  // Each valid mode, the current one included, clears the Original Cart flag.
  m_mode = mode;
  m_originalCart = false;
  if (mode == 0) {
    g_bUiEnabled = 0;
  } else if (mode == 2) {
    g_bUiEnabled = 1;
  }
  return true;
}
