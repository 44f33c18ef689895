// Random cart images through the engine: tables of plausible, broken and garbage entries,
// page maps of used, free and random bytes, chains that lead anywhere, a live-save record
// that may name anyone. Each image goes through a fetch, the listing, file and save
// backups, save writes and erases, adds, a delete and Update All, and every operation
// must stay inside the NAND blocks it owns: reads and fetches write nothing, a save write
// only its game's save block, Update All only the blocks of the queued files and IGF areas,
// a delete only the two table sectors of the NOR.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace cart_soak {

class RandomCarts {
 public:
  // Throws std::runtime_error when the rig cannot be set up. One at a time: the engine is
  // global.
  RandomCarts();
  ~RandomCarts();
  RandomCarts(const RandomCarts&) = delete;
  RandomCarts& operator=(const RandomCarts&) = delete;

  // "" when the image of `seed` went through every operation within its bounds; else the
  // first thing that went wrong.
  std::string Run(std::uint32_t seed);

  struct State;

 private:
  std::unique_ptr<State> m_state;
};

}  // namespace cart_soak
