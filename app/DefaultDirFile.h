// "dir.ini" in the program folder: the default folder's path as raw bytes, without a
// terminator or line end.
#pragma once

#include <QString>

#include <optional>
#include <string>

// The longest text the file may hold: the default folder keeps 260 characters with the
// separator and the terminator that start-up appends.
constexpr qint64 kMaxDefaultDirChars = 258;

// True when the folder's path fits the file, so that start-up can read it back.
bool FitsDefaultDirFile(const std::string& folder);

// The file's text when it is there, readable, not empty and not too long; otherwise
// nothing, and the caller treats the file as missing.
std::optional<std::string> ReadDefaultDirFile(const QString& appDir);

// Replaces the file with `text` in one step: a reader sees the old text or the new one,
// never a part. False (the old file untouched) when it cannot be written.
bool WriteDefaultDirFile(const QString& appDir, const std::string& text);
