// How the engine speaks to the user without knowing the window: message boxes and the
// status line go through handlers that the program installs (tests install their own).
// Without a handler a message goes to standard error.
#pragma once

#include <functional>
#include <string>

namespace quarn {

using MessageBoxHandler = std::function<void(const std::string& text, const std::string& caption)>;
using StatusTextHandler = std::function<void(const std::string& text)>;

// Installs the handler; an empty function restores the default. Returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
StatusTextHandler SetStatusTextHandler(StatusTextHandler handler);

}  // namespace quarn

// A plain message box with an OK button; the caption defaults to the program's title.
void ShowMessageBox(const std::string& text, const std::string& caption = "NewQuarn");

// Writes a line into the status text pane of the main window, from any thread.
void ShowStatusText(const std::string& text);
