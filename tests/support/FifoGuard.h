// A FIFO for tests of paths that must never open one, made so that a test cannot hang on it:
// should a reader open it after all, a helper thread opens the other end once a bound has
// passed and closes it again, so the reader sees the end of the file instead of waiting for
// ever, and Unblocked() tells the test that this was needed.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class FifoGuard {
 public:
  explicit FifoGuard(std::string path,
                     std::chrono::milliseconds bound = std::chrono::milliseconds(3000))
      : m_path(std::move(path)), m_made(::mkfifo(m_path.c_str(), 0600) == 0) {
    if (m_made) m_thread = std::thread([this, bound] { Watch(bound); });
  }
  ~FifoGuard() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_made) ::unlink(m_path.c_str());
  }
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;

  bool Made() const { return m_made; }
  const std::string& Path() const { return m_path; }
  // A reader had opened the FIFO and had to be let go.
  bool Unblocked() const { return m_unblocked; }

 private:
  void Watch(std::chrono::milliseconds bound) {
    const auto start = std::chrono::steady_clock::now();
    while (!m_stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (std::chrono::steady_clock::now() - start < bound) continue;
      // Succeeds only while a reader holds the FIFO open (or waits in its open).
      const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ::close(fd);
        m_unblocked = true;
      }
    }
  }

  std::string m_path;
  bool m_made;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_unblocked{false};
  std::thread m_thread;
};
