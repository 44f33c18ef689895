// Readable, stable names for parameterised tests: GoogleTest allows only letters, digits
// and '_' in a name, so every other character becomes '_'.
#pragma once

#include <cctype>
#include <string>

namespace testnames {

inline std::string Safe(const std::string& text) {
  std::string name;
  for (const char c : text) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name.empty() ? std::string("empty") : name;
}

}  // namespace testnames
