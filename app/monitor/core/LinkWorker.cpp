/*
 * Runs handed-over work on one thread, one piece at a time: Run stores the work under the lock and
 * wakes Loop, which runs it with the lock released.
 */
#include "app/monitor/core/LinkWorker.h"

#include <utility>

LinkWorker::LinkWorker() : m_thread([this] { Loop(); }) {}

LinkWorker::~LinkWorker() {
  {
    std::lock_guard lock(m_lock);
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

bool LinkWorker::Run(std::function<void()> work, std::function<void()> ended) {
  {
    std::lock_guard lock(m_lock);
    if (m_busy || m_stop) return false;
    m_busy = true;
    m_work = std::move(work);
    m_ended = std::move(ended);
  }
  m_wake.notify_all();
  return true;
}

bool LinkWorker::Busy() const {
  std::lock_guard lock(m_lock);
  return m_busy;
}

void LinkWorker::Loop() {
  std::unique_lock lock(m_lock);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || m_work; });
    if (!m_work) return;  // stopping with nothing to do
    auto work = std::exchange(m_work, nullptr);
    auto ended = std::exchange(m_ended, nullptr);
    lock.unlock();
    work();
    lock.lock();
    // Busy turns false before ended runs, so ended may call Run for the next piece without being
    // refused.
    m_busy = false;
    lock.unlock();
    if (ended) ended();
    lock.lock();
  }
}
