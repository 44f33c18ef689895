// What the simulated GBA found wrong in what the host sent: a word out of its place, a
// write that would set a flash bit, a page batch that leaves its block, a write to a bad
// block, a data phase count out of range, a failed multiboot. Empty when all went right.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quarn::vgba {

class ProtocolLog {
 public:
  void Add(std::string entry) { entries_.push_back(std::move(entry)); }
  const std::vector<std::string>& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }

 private:
  std::vector<std::string> entries_;
};

// printf-style formatting for log entries.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace quarn::vgba
