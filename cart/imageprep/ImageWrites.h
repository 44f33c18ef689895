// Where a rewrite of a game image wrote, so that searches made before it can be brought up
// to date by looking again at those places only.
#pragma once

#include <cstddef>
#include <vector>

struct ImageWrite {
  std::size_t offset = 0;
  std::size_t length = 0;
};

using ImageWrites = std::vector<ImageWrite>;
