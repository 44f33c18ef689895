/*
 * Writes a file through a part file beside the target and renames it over the target on Commit, so
 * the target name shows either the old file or the whole new one. The constructor creates a part
 * file under a fresh name, and Write appends to it and records any failure. Commit syncs the file,
 * copies the earlier file's permission bits and renames it into place. Discard, which the
 * destructor also runs, closes and deletes the part file unless Commit has already taken the
 * descriptor.
 */
#include "cart/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

constexpr int kNameTries = 16;

// Atomic, so writers on different threads never draw the same suffix.
std::atomic<unsigned> g_partCounter{0};

// A name beside the target that no other writer of this process or another one uses.
std::string PartPath(const std::string& target) {
  char suffix[48];
  // The process id and the counter together make the name differ between processes and between
  // writers.
  std::snprintf(suffix, sizeof suffix, ".part-%ld-%u", static_cast<long>(::getpid()),
                g_partCounter.fetch_add(1));
  return target + suffix;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string target) : m_target(std::move(target)) {
  for (int tries = 0; tries < kNameTries && m_fd < 0; ++tries) {
    m_partPath = PartPath(m_target);
    // O_EXCL makes creation fail when the name already exists, so a clash retries with the next
    // counter value. Any other error stops at once, leaving m_fd negative.
    m_fd = ::open(m_partPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0 && errno != EEXIST) {
      break;
    }
  }
}

ReplacingFile::~ReplacingFile() {
  Discard();
}

bool ReplacingFile::Write(const std::uint8_t* data, std::size_t size) {
  while (!m_failed && size > 0) {
    // Short writes loop until every byte is out, and a write interrupted by a signal is retried.
    const ssize_t done = ::write(m_fd, data, size);
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done <= 0) {
      m_failed = true;
      break;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  // Once m_failed is set, later writes return false without writing anything.
  return IsOpen() && !m_failed;
}

bool ReplacingFile::Commit() {
  // fsync runs before the rename, so the data is on disk before the target name points at it.
  if (!IsOpen() || m_failed || ::fsync(m_fd) != 0) {
    Discard();
    return false;
  }
  // A file that replaces an earlier one keeps the earlier one's permissions.
  struct stat earlier {};
  if (::stat(m_target.c_str(), &earlier) == 0) {
    ::fchmod(m_fd, earlier.st_mode & 07777);
  }
  // m_fd becomes -1 first, so the later Discard from the destructor neither closes the descriptor
  // again nor unlinks anything.
  const int fd = std::exchange(m_fd, -1);
  if (::close(fd) != 0 || std::rename(m_partPath.c_str(), m_target.c_str()) != 0) {
    ::unlink(m_partPath.c_str());
    return false;
  }
  return true;
}

void ReplacingFile::Discard() {
  if (m_fd >= 0) {
    ::close(std::exchange(m_fd, -1));
    ::unlink(m_partPath.c_str());
  }
}
