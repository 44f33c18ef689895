// The decoder's optional debug log: every message of the decoder goes there with the
// time since the log was created and the source line that wrote it. Logging is off
// unless the program configures a path; a log that cannot be created stays off.
#pragma once

#include <string>

// The path that the first listing or extraction of the process creates the log at;
// empty (the default) keeps logging off. Set it before the decoder's first use.
void SetRarDebugLogPath(const std::string& path);

// Creates the log file with its banner and turns logging on; off when it cannot be
// created.
void InitDebugLog(const std::string& path);

// Runs InitDebugLog with the configured path the first time it is called in a process.
void InitDebugLogOnce();

// Appends one message when logging is on; a file that cannot be opened loses it.
void WriteDebugLog(const std::string& text, const char* sourceFile, unsigned line);

#define RAR_LOG(text) WriteDebugLog((text), __FILE__, __LINE__)
