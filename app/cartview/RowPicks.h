// The rows of the cart list that the user has picked at one moment: the selected rows (the
// pop-up menu and the IGF editor act on them) and the checked rows (the main menu's commands
// act on them), by name, top to bottom. A command that waits for the cart carries them, so it
// acts on the rows of the moment it was given.
#pragma once

#include <string>
#include <vector>

struct RowPicks {
  std::vector<std::string> selected;
  std::vector<std::string> checked;
};
