/*
 * Derives the sorted column's tint: a near-white background darkens slightly, and any other
 * background brightens each channel by a tenth, capped at 255.
 */
#include "app/listex/SortTint.h"

namespace listex {
namespace {

int Lighten(int c) {
  return c < 232 ? c + c / 10 : 255;
}

}  // namespace

Rgb ComputeSortTint(Rgb bk) {
  if (bk.r > 240 && bk.g > 240 && bk.b > 240) return Rgb{bk.r - 10, bk.g - 16, bk.b - 16};
  return Rgb{Lighten(bk.r), Lighten(bk.g), Lighten(bk.b)};
}

}  // namespace listex
