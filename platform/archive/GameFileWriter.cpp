#include "platform/archive/GameFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

std::string WriteGameFile(const std::string& folder, const std::string& memberName,
                          const std::vector<std::uint8_t>& bytes) {
  const std::string base = MemberBaseName(memberName);
  if (base.empty() || base == "." || base == "..") return {};
  const std::string path = folder + "/" + base;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return {};
  std::size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (close(fd) != 0) ok = false;
  if (!ok) {
    unlink(path.c_str());
    return {};
  }
  return path;
}
