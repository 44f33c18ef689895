/*
 * Lets one holder at a time close the gate and only that holder open it, calling the change
 * handler, when one is set, after each change.
 */
#include "app/frame/JobGate.h"

bool JobGate::Close(Holder holder) {
  if (m_holder != Holder::kNone || holder == Holder::kNone) {
    return false;
  }
  m_holder = holder;
  if (m_onChange) m_onChange();
  return true;
}

bool JobGate::Open(Holder holder) {
  if (m_holder != holder || holder == Holder::kNone) {
    return false;
  }
  m_holder = Holder::kNone;
  if (m_onChange) m_onChange();
  return true;
}
