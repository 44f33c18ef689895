// The engine tests' rig with the small GBA images they add.
#pragma once

#include "tests/cart/CartRig.h"
#include "tests/cart/GameImages.h"
