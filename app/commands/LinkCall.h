// A quick cart operation that talks to the cart from the window thread: it runs under the
// wait cursor, and a link that is lost on the way ends it without leaving the command
// (an exception must never leave a Qt slot).
#pragma once

#include <optional>

#include "app/frame/WaitCursor.h"
#include "link/LinkLost.h"

// The operation's result, or none when the link was lost (the caller says so).
template <typename Operation>
std::optional<int> CallOnLink(Operation operation) {
  WaitCursor wait;
  try {
    return operation();
  } catch (const LinkLostError&) {
    return std::nullopt;
  }
}
