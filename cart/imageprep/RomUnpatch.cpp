/*
 * Picks each save library's restore from the version characters after its tag, searched in the
 * first size bytes only. The IGF hooks are undone last, from the given page. Every path returns 0.
 */
#include "cart/imageprep/RomUnpatch.h"

#include "cart/imageprep/IgfHooks.h"
#include "cart/imageprep/SavePatches.h"
#include "cart/imageprep/SaveTags.h"

int UnpatchRom(std::span<std::uint8_t> image, std::uint32_t& size,
               std::span<const std::uint8_t> igfPage) {
  // When size is beyond the buffer, nothing is touched.
  if (size > image.size()) {
    return 0;
  }
  const auto view = std::span<const std::uint8_t>(image.first(size));
  TagVersion v;
  if (FindSaveTag(view, "EEPROM_V", v) && v[0] == '1' && v[1] == '2') {
    if (v[2] == '4') {
      RestoreSavePatchSet(image, size, Eeprom124Patches());
    } else {
      RestoreEeprom12x(image, size);
    }
  }
  if (FindSaveTag(view, "FLASH512_V", v) && v[0] == '1' && v[1] == '3') {
    RestoreSavePatchSet(image, size, Flash512UndoRows());
  }
  if (FindSaveTag(view, "FLASH1M_V", v) && v[0] == '1' && v[1] == '0') {
    RestoreSavePatchSet(image, size, Flash1MUndoRows());
  }
  if (FindSaveTag(view, "RTC_V001", v)) {
    RestoreSavePatchSet(image, size, RtcPatches());
  }
  if (!igfPage.empty()) {
    UndoIgfHooks(image, size, igfPage);
  }
  return 0;
}
