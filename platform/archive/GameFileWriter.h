// Writes one extracted game into the extraction folder under a plain base name; never
// follows a link and never replaces a file already there. A file that is not finished is
// removed again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class GameFileWriter {
 public:
  GameFileWriter() = default;
  ~GameFileWriter();
  GameFileWriter(const GameFileWriter&) = delete;
  GameFileWriter& operator=(const GameFileWriter&) = delete;

  // Creates the file for the member's base name; false when the name is unusable or the
  // file exists already.
  bool Open(const std::string& folder, const std::string& memberName);
  // Appends bytes; false when they could not all be written.
  bool Write(const std::uint8_t* bytes, std::size_t length);
  // Closes the file and hands back its path (empty when closing failed: the file is gone).
  std::string Finish();

 private:
  void Abandon();
  int fd_ = -1;
  std::string path_;
};

// The path written, or empty when the name is unusable or the file exists already.
std::string WriteGameFile(const std::string& folder, const std::string& memberName,
                          std::span<const std::uint8_t> bytes);
