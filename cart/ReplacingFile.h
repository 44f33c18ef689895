// A PC file written beside its target and put in the target's place only once it is
// complete: a pulled cable, a failed read or a full disk leave an earlier file at the
// target as it was. The content goes to a new file in the target's folder, so that the
// final rename replaces the target in one step; Commit writes it to the disk and renames
// it over the target, with the earlier file's permissions when there was one; a file that
// is never committed is removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ReplacingFile {
 public:
  explicit ReplacingFile(std::string target);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Whether the file beside the target could be made.
  bool IsOpen() const { return m_fd >= 0; }
  // Appends bytes; false when they could not all be written (Commit then fails too).
  bool Write(const std::uint8_t* data, std::size_t size);
  // Puts the file in the target's place; false when that failed (the target is as before).
  bool Commit();

 private:
  void Discard();

  std::string m_target;
  std::string m_partPath;
  int m_fd = -1;
  bool m_failed = false;
};
