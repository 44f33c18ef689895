// The default cart logo ("view2.bmp"), a picture the program carries, as a screen picture.
#pragma once

#include "app/monitor/core/ScreenPicture.h"

// false only if the carried picture were not a 240 x 160, 24-bit BMP.
bool DefaultLogoPicture(ScreenPicture& picture);
