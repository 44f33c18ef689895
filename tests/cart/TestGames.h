// Small GBA images for the engine tests: a header title, random code bytes, and on request
// a save library tag and one key read the IGF hooks can take.
#pragma once

#include "tests/cart/CartRig.h"

namespace cart_test {

using testimages::GameSpec;
using testimages::MakeGame;

}  // namespace cart_test
