// A latch a test's job thread waits on, so the test can look at a job that is still
// running and then let it end.
#pragma once

#include <condition_variable>
#include <mutex>

class Latch {
 public:
  void Open() {
    {
      std::lock_guard guard(m_lock);
      m_open = true;
    }
    m_changed.notify_all();
  }
  void Wait() {
    std::unique_lock guard(m_lock);
    m_changed.wait(guard, [this] { return m_open; });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_open = false;
};
