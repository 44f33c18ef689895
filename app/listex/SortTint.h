#pragma once
// The background colour of the sorted column, derived from the list's background colour:
// a near-white background is darkened slightly, any other is lightened channel by channel.
#include <cstdint>

namespace listex {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

Rgb ComputeSortTint(Rgb background);

}  // namespace listex
