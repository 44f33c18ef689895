/*
 * Keeps the message-box and status-text handlers that the program installs, under one shared
 * mutex. A setter swaps in the new handler and returns the old one. The Show functions copy the
 * current handler under the lock and call the copy after releasing it, so a handler that installs
 * another handler does not block on the same mutex. Without a message-box handler the text goes to
 * standard error as "[caption] text"; status text without a handler is dropped.
 */
#include "link/UserMessages.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace quarn {
namespace {

std::mutex g_handlerLock;
MessageBoxHandler g_messageBox;
StatusTextHandler g_statusText;

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard lock(g_handlerLock);
  return std::exchange(g_messageBox, std::move(handler));
}

StatusTextHandler SetStatusTextHandler(StatusTextHandler handler) {
  std::lock_guard lock(g_handlerLock);
  return std::exchange(g_statusText, std::move(handler));
}

}  // namespace quarn

void ShowMessageBox(const std::string& text, const std::string& caption) {
  quarn::MessageBoxHandler handler;
  {
    std::lock_guard lock(quarn::g_handlerLock);
    // A copy, so the call below runs without the lock even if another thread replaces the handler
    // meanwhile.
    handler = quarn::g_messageBox;
  }
  if (handler) {
    handler(text, caption);
  } else {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  }
}

void ShowStatusText(const std::string& text) {
  quarn::StatusTextHandler handler;
  {
    std::lock_guard lock(quarn::g_handlerLock);
    handler = quarn::g_statusText;
  }
  if (handler) {
    handler(text);
  }
}
