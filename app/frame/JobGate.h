// The one gate in front of the cart. It is closed on the window thread before a worker job,
// the client upload, a link task of the monitor or a command with a dialog starts, and
// opened once the window has seen it end. Every route into the cart asks it.
#pragma once

#include <functional>
#include <utility>

class JobGate {
 public:
  enum class Holder { kNone, kJob, kUpload, kLinkTask, kCommand };

  bool IsFree() const { return m_holder == Holder::kNone; }
  Holder HeldBy() const { return m_holder; }
  // Closes the gate for `holder`; false (nothing changed) when it is already held.
  bool Close(Holder holder);
  // Opens the gate when `holder` holds it; false otherwise.
  bool Open(Holder holder);
  // Called after every change, so the window brings its commands up to date.
  void SetOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

 private:
  Holder m_holder = Holder::kNone;
  std::function<void()> m_onChange;
};

// Holds the gate for one command while it runs (its dialogs included); nothing when the
// gate was already held, which the command checks with Held().
class GateHold {
 public:
  explicit GateHold(JobGate& gate) : m_gate(gate), m_held(gate.Close(JobGate::Holder::kCommand)) {}
  ~GateHold() {
    if (m_held) m_gate.Open(JobGate::Holder::kCommand);
  }
  GateHold(const GateHold&) = delete;
  GateHold& operator=(const GateHold&) = delete;
  bool Held() const { return m_held; }

 private:
  JobGate& m_gate;
  bool m_held;
};
