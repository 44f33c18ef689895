/*
 * Turns the gate's holder into a verdict and acts on it: runs the work at once, queues it behind
 * earlier routes, or calls the route's refusal work.
 */
#include "app/frame/RouteQueue.h"

#include <algorithm>
#include <utility>

RouteQueue::Verdict RouteQueue::VerdictFor(JobGate::Holder holder) {
  switch (holder) {
    case JobGate::Holder::kNone:
      return Verdict::kRun;
    case JobGate::Holder::kLinkTask:
      return Verdict::kWait;
    case JobGate::Holder::kJob:
    case JobGate::Holder::kUpload:
    case JobGate::Holder::kCommand:
      break;
  }
  return Verdict::kRefuse;
}

RouteQueue::Verdict RouteQueue::Take(const JobGate& gate, Waiting route) {
  const Verdict verdict = VerdictFor(gate.HeldBy());
  if (verdict == Verdict::kRun) {
    route.work();
  } else if (verdict == Verdict::kWait) {
    const int key = route.key;
    // Key 0 is never merged, so each such route queues; a nonzero key already waiting drops the
    // new route and keeps the first work.
    const bool kept = key != 0 && std::any_of(m_waiting.begin(), m_waiting.end(),
                                              [key](const Waiting& w) { return w.key == key; });
    if (!kept) m_waiting.push_back(std::move(route));
  } else if (route.refused) {
    route.refused();
  }
  return verdict;
}

std::vector<RouteQueue::Waiting> RouteQueue::Release() {
  // Empties the queue before the caller retakes the works, so a work kept again lands in the fresh
  // queue.
  return std::exchange(m_waiting, {});
}
