// How every route into the cart meets the job gate: a command from the menus, the toolbar,
// the keys or the pop-up menu, files dropped on the window, the cart list's double click, a
// row drop and a click on the outlook bar. With the cart free the route's work runs at once.
// The monitor's link check holds the cart only briefly, so a route that meets it waits: its
// work is kept and taken again, in the order the routes came, once the check has ended. A
// job, the client upload or a command with a dialog holds the cart for long: the route is
// refused, and the window says so.
#pragma once

#include <functional>
#include <vector>

#include "app/frame/JobGate.h"

class RouteQueue {
 public:
  enum class Verdict { kRun, kWait, kRefuse };
  using Work = std::function<void()>;
  // A route's work, and what it undoes when it is refused (may be empty).
  struct Waiting {
    int key;
    Work work;
    Work refused;
  };

  // What a route gets while `holder` holds the cart.
  static Verdict VerdictFor(JobGate::Holder holder);

  // Runs the work, keeps the route or refuses it, as the gate stands now. A route under a key
  // other than 0 (a command's id) is kept once however often it is taken meanwhile.
  Verdict Take(const JobGate& gate, Waiting route);
  bool HasWaiting() const { return !m_waiting.empty(); }
  // Hands over the kept works, in order, and forgets them; each is to be taken again.
  std::vector<Waiting> Release();
  void Clear() { m_waiting.clear(); }

 private:
  std::vector<Waiting> m_waiting;
};
