// The one exception of the engine: the link stopped answering (cable pulled, GBA off).
// Raised by Sync when its bound runs out; every job catches it on its own thread and
// ends cleanly. It never crosses a thread or a Qt slot.
#pragma once

#include <stdexcept>

class LinkLostError : public std::runtime_error {
 public:
  LinkLostError() : std::runtime_error("The link to the GBA was lost") {}
};
