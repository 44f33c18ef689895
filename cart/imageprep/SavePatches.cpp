/*
 * Applies and undoes the save-library row sets over image[0, size). An apply first finds every
 * row, either in one PatternHits walk or through caller-supplied hits, and settles every place
 * before it writes anything, so a missing required row leaves the image untouched. Each write can
 * be logged in ImageWrites so a caller can bring its hits up to date. The EEPROM 1.1x rewrite also
 * appends a routine behind the image and grows `size`.
 */
#include "cart/imageprep/SavePatches.h"

#include <algorithm>
#include <array>
#include <optional>

#include "cart/imageprep/FindBytes.h"
#include "cart/imageprep/ImageBytes.h"

namespace {

using imageprep::Fits;

// Caps the rows per set so their places fit fixed arrays; the public entry points reject larger
// sets before indexing.
constexpr std::size_t kMaxRows = 8;
// ROM byte 0 as the GBA addresses it; adding an image offset gives the address the patched code
// branches to.
constexpr std::uint32_t kGbaRomBase = 0x08000000;

// The first offsets of the rows' patterns (first: the patterns; else the replacements), all
// found in one walk.
PatternHits FindRows(std::span<const std::uint8_t> image, std::span<const SavePatch> rows,
                     bool patterns) {
  // rows.size() must not exceed kMaxRows, or this loop writes past the array.
  std::array<std::span<const std::uint8_t>, kMaxRows> wanted{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    wanted[i] = patterns ? rows[i].pattern : rows[i].replacement;
  }
  // Only the filled slots are passed, so the unused empty spans are never searched.
  return PatternHits(image, std::span(wanted).first(rows.size()));
}

// Where the row's replacement goes, when its pattern was found at `hit` and the replacement
// fits.
std::optional<std::size_t> RowPlace(std::span<const std::uint8_t> image, const SavePatch& row,
                                    std::size_t hit) {
  if (hit == kNoMatch) {
    return std::nullopt;
  }
  // Example: a hit at 0x1000 with place 4 puts the replacement at 0x1004, which is kept only if
  // the replacement fits inside the view.
  const std::size_t at = hit + row.place;
  if (!Fits(at, row.replacement.size(), image.size())) {
    return std::nullopt;
  }
  return at;
}

// No bounds check here; every caller has already placed `at` inside the image.
void Write(std::span<std::uint8_t> image, std::size_t at, std::span<const std::uint8_t> bytes,
           ImageWrites* writes = nullptr) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
  if (writes) writes->push_back({at, bytes.size()});
}

}  // namespace

bool ApplySavePatchSet(std::span<std::uint8_t> image, std::uint32_t size,
                       std::span<const SavePatch> rows, ImageWrites* writes) {
  // Checked here too because FindRows runs before the other overload can check.
  if (size > image.size() || rows.size() > kMaxRows) {
    return false;
  }
  return ApplySavePatchSet(image, size, rows, FindRows(image.first(size), rows, true), writes);
}

// Places come from the hits as they were before this set wrote anything, so a row's own writes
// never change where a later row of the same set lands.
bool ApplySavePatchSet(std::span<std::uint8_t> image, std::uint32_t size,
                       std::span<const SavePatch> rows, const PatternHits& hits,
                       ImageWrites* writes) {
  if (size > image.size() || rows.size() > kMaxRows) {
    return false;
  }
  const auto view = image.first(size);
  std::array<std::optional<std::size_t>, kMaxRows> places{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    places[i] = RowPlace(view, rows[i], hits.First(rows[i].pattern));
    if (rows[i].required && !places[i]) {
      return false;
    }
  }
  // The second pass is reached only when every required row has a place; optional rows without one
  // are skipped.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (places[i]) {
      Write(view, *places[i], rows[i].replacement, writes);
    }
  }
  return true;
}

bool RestoreSavePatchSet(std::span<std::uint8_t> image, std::uint32_t size,
                         std::span<const SavePatch> rows) {
  if (size > image.size() || rows.size() > kMaxRows) {
    return false;
  }
  const auto view = image.first(size);
  const auto hits = FindRows(view, rows, false);
  std::array<std::size_t, kMaxRows> places{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    places[i] = hits.First(rows[i].replacement);
    // A found replacement is required for every row, and a pattern longer than its replacement is
    // refused, so the write back stays inside the bytes that were found.
    if (places[i] == kNoMatch || rows[i].pattern.size() > rows[i].replacement.size()) {
      return false;
    }
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Nothing is logged, so a caller holding hits must search again.
    Write(view, places[i], rows[i].pattern);
  }
  return true;
}

bool ApplyEeprom11xRewrite(std::span<std::uint8_t> image, std::uint32_t& size,
                           ImageWrites* writes) {
  if (size == 0 || size > image.size()) {
    return false;
  }
  const SavePatch bothRows[] = {Eeprom11xSitePatch(), Eeprom11xStatusPatch()};
  return ApplyEeprom11xRewrite(image, size, FindRows(image.first(size), bothRows, true), writes);
}

bool ApplyEeprom11xRewrite(std::span<std::uint8_t> image, std::uint32_t& size,
                           const PatternHits& hits, ImageWrites* writes) {
  if (size == 0 || size > image.size()) {
    return false;
  }
  const auto view = image.first(size);
  const SavePatch& siteRow = Eeprom11xSitePatch();
  const SavePatch& statusRow = Eeprom11xStatusPatch();
  const auto site = RowPlace(view, siteRow, hits.First(siteRow.pattern));
  const auto status = RowPlace(view, statusRow, hits.First(statusRow.pattern));
  // Example: size 0x12345 gives routineAt 0x12400 and newSize 0x124BC (0x12400 + 188); a size that
  // is already a multiple of 256 leaves no gap.
  const std::size_t routineAt = (static_cast<std::size_t>(size) + 255) / 256 * 256;
  const std::size_t newSize = routineAt + kEeprom11xRoutineSize;
  // The 32-bit bound keeps the narrowing of newSize into `size` exact.
  if (!site || !status || newSize > image.size() || newSize > 0xFFFFFFFFu) {
    return false;
  }
  Write(image, *status, statusRow.replacement, writes);
  std::fill(image.begin() + size, image.begin() + static_cast<std::ptrdiff_t>(routineAt), 0xFF);
  // Not logged here; the single entry below covers the gap and the routine together.
  Write(image, routineAt, Eeprom11xRoutine());
  // The routine returns into the library 32 bytes behind the site, in Thumb state.
  StoreLe32(image.data() + routineAt + 184, kGbaRomBase + static_cast<std::uint32_t>(*site) + 0x21);
  Write(image, *site, siteRow.replacement, writes);
  // Patches the template's bytes 4-7 after the replacement is copied. The +1 sets the low address
  // bit, as the return literal does.
  StoreLe32(image.data() + *site + 4, kGbaRomBase + static_cast<std::uint32_t>(routineAt) + 1);
  if (writes) writes->push_back({size, newSize - size});  // the gap and the routine
  // Updated last, so every step above worked from the old end.
  size = static_cast<std::uint32_t>(newSize);
  return true;
}

bool RestoreEeprom12x(std::span<std::uint8_t> image, std::uint32_t size) {
  if (size > image.size()) {
    return false;
  }
  const auto view = image.first(size);
  const auto undoRows = Eeprom12xUndoRows();
  const auto hits = FindRows(view, undoRows, false);
  // Both replacements are checked before anything is written, so row C is never restored on its
  // own.
  for (const SavePatch& row : undoRows) {
    if (hits.First(row.replacement) == kNoMatch) {
      return false;
    }
  }
  // Its result is ignored: row C is written only where its pattern is found.
  ApplySavePatchSet(image, size, std::span<const SavePatch>(&Eeprom12xRestoreRowC(), 1));
  return RestoreSavePatchSet(image, size, Eeprom12xUndoRows());
}
