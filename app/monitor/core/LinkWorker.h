// The one thread that runs the monitor's link work, one piece at a time, so that the window
// never waits on the link: a silent GBA or a pulled cable costs the worker its time-outs,
// not the window its answers.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class LinkWorker {
 public:
  LinkWorker();
  // Lets the running work finish, then ends the thread.
  ~LinkWorker();
  LinkWorker(const LinkWorker&) = delete;
  LinkWorker& operator=(const LinkWorker&) = delete;

  // Runs `work` on the worker, then `ended` there too once the worker counts as idle again;
  // false (nothing run) while earlier work has not ended.
  bool Run(std::function<void()> work, std::function<void()> ended);
  bool Busy() const;

 private:
  void Loop();

  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  std::function<void()> m_work;
  std::function<void()> m_ended;
  bool m_busy = false;
  bool m_stop = false;
  std::thread m_thread;
};
