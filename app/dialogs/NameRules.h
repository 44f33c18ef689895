// What a new table name must be: not empty once the blanks around it are set aside, at most
// 20 bytes (the 24-byte name field keeps room for its NUL), and carried by no other entry,
// compared case-sensitively without the blanks around either name, so that no two rows read
// the same. Names are bytes as the table holds them; typed names arrive as UTF-8.
#pragma once

#include <cstddef>
#include <string>

constexpr std::size_t kMaxNameBytes = 20;

enum class NameCheck {
  kOk,         // a new name the entry may take
  kUnchanged,  // the entry's own name
  kEmpty,
  kTooLong,
  kTaken,  // another entry carries it
};

NameCheck CheckNewName(const std::string& newName, const std::string& oldName);

// The message a refused name shows; empty for kOk and kUnchanged.
const char* NameRefusalText(NameCheck check);
