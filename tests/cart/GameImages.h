// Small GBA images for the engine tests, from the builders every test folder shares.
#pragma once

#include "tests/cart/CartOnCable.h"

namespace cart_test {

using testimages::GameSpec;
using testimages::MakeGame;

}  // namespace cart_test
