/*
 * Converts the built-in default logo bitmap into a screen picture and returns the converter's
 * result.
 */
#include "app/monitor/core/DefaultLogo.h"

#include "res/Pictures.h"

bool DefaultLogoPicture(ScreenPicture& picture) {
  return ConvertScreenBitmap(DefaultLogoBmp(), picture);
}
