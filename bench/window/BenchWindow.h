// What the window benchmarks share: the program started as the window tests start it (a
// virtual cable in the process, the tick driven or timed by the benchmark), and a probe
// that measures how long the event loop went without running.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "tests/app/MonitorFixture.h"

namespace bench_window {

// A 5 ms timer whose longest gap between two runs is the event loop's longest stall.
class StallProbe {
 public:
  StallProbe() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.elapsed();
      m_longest = std::max(m_longest, now - m_last);
      m_last = now;
      ++m_runs;
    });
  }
  void Start() {
    m_clock.start();
    m_last = 0;
    m_longest = 0;
    m_runs = 0;
    m_timer.start(5);
  }
  void Stop() { m_timer.stop(); }
  qint64 LongestMs() const { return m_longest; }
  int Runs() const { return m_runs; }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  qint64 m_longest = 0;
  int m_runs = 0;
};

// Lets the event loop run for `ms`.
inline void RunFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

}  // namespace bench_window
