// Helpers of the decoder tests: files, private temporary folders, and the reference
// extractor `unar` run as a child process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rartest {

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The fixture folder, or empty when the shared fixtures are absent.
std::filesystem::path FixtureDir();

// A folder made with mkdtemp and removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

bool UnarAvailable();

// Extracts the whole archive with unar into dir (no containing folder); true when unar
// exits with 0.
bool RunUnar(const std::filesystem::path& archive, const std::filesystem::path& dir,
             const std::string& password = {});

// The bytes unar gives for one member, or nothing when unar fails or lacks it.
std::optional<std::vector<std::uint8_t>> UnarMember(const std::filesystem::path& archive,
                                                    const std::string& member,
                                                    const std::string& password = {});

}  // namespace rartest
