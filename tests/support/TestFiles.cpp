/*
 * Reads and writes whole files as byte vectors, finds the shared RAR fixture folder, makes
 * temporary folders that remove themselves, and runs the unar extractor quietly through
 * RunQuietly. UnarMember ties these together: it extracts the whole archive into a fresh TempDir,
 * turns backslashes in the member name into slashes, reads the file if it is there, and the folder
 * goes away with the TempDir.
 */
#include "tests/support/TestFiles.h"

#include "tests/support/rarencoder/QuietCommand.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace rartest {

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path FixtureDir() {
  const std::filesystem::path dir = std::filesystem::path(QUARN_SHARED_DIR) / "fixtures" / "rar";
  // An empty path lets callers tell that the fixtures are missing.
  return std::filesystem::is_directory(dir) ? dir : std::filesystem::path();
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quarn-rartest-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

bool UnarAvailable() {
  // The static local means unar is probed only once per process.
  static const bool available = rarenc::RunQuietly({"unar", "-v"}) == 0;
  return available;
}

bool RunUnar(const std::filesystem::path& archive, const std::filesystem::path& dir,
             const std::string& password) {
  std::vector<std::string> args = {"unar", "-o", dir.string(), "-f", "-q", "-D"};
  if (!password.empty()) {
    args.push_back("-p");
    args.push_back(password);
  }
  args.push_back(archive.string());
  return rarenc::RunQuietly(args) == 0;
}

std::optional<std::vector<std::uint8_t>> UnarMember(const std::filesystem::path& archive,
                                                    const std::string& member,
                                                    const std::string& password) {
  TempDir dir;
  // The exit code is ignored: whether the member's file exists decides the result.
  RunUnar(archive, dir.path(), password);
  std::string relative = member;
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  const std::filesystem::path file = dir.path() / relative;
  if (!std::filesystem::is_regular_file(file)) return std::nullopt;
  return ReadWholeFile(file);
}

}  // namespace rartest
