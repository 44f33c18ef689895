#include "cart/imageprep/SavePatches.h"

#include <algorithm>
#include <array>
#include <optional>

#include "cart/imageprep/FindBytes.h"
#include "cart/imageprep/ImageBytes.h"

namespace {

using imageprep::Fits;

constexpr std::size_t kMaxRows = 8;
constexpr std::uint32_t kGbaRomBase = 0x08000000;

// Where the row's replacement goes, when its pattern is found and the replacement fits.
std::optional<std::size_t> LocateRow(std::span<const std::uint8_t> image, const SavePatch& row) {
  const std::uint8_t* hit = FindBytes(image, row.pattern);
  if (hit == nullptr) {
    return std::nullopt;
  }
  const std::size_t at = static_cast<std::size_t>(hit - image.data()) + row.place;
  if (!Fits(at, row.replacement.size(), image.size())) {
    return std::nullopt;
  }
  return at;
}

void Write(std::span<std::uint8_t> image, std::size_t at, std::span<const std::uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

bool ApplySavePatchSet(std::span<std::uint8_t> image, std::uint32_t size,
                       std::span<const SavePatch> rows) {
  if (size > image.size() || rows.size() > kMaxRows) {
    return false;
  }
  const auto view = image.first(size);
  std::array<std::optional<std::size_t>, kMaxRows> places{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    places[i] = LocateRow(view, rows[i]);
    if (rows[i].required && !places[i]) {
      return false;
    }
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (places[i]) {
      Write(view, *places[i], rows[i].replacement);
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
  std::array<std::size_t, kMaxRows> places{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::uint8_t* hit = FindBytes(view, rows[i].replacement);
    if (hit == nullptr || rows[i].pattern.size() > rows[i].replacement.size()) {
      return false;
    }
    places[i] = static_cast<std::size_t>(hit - view.data());
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Write(view, places[i], rows[i].pattern);
  }
  return true;
}

bool ApplyEeprom11xRewrite(std::span<std::uint8_t> image, std::uint32_t& size) {
  if (size == 0 || size > image.size()) {
    return false;
  }
  const auto view = image.first(size);
  const SavePatch& siteRow = Eeprom11xSitePatch();
  const SavePatch& statusRow = Eeprom11xStatusPatch();
  const auto site = LocateRow(view, siteRow);
  const auto status = LocateRow(view, statusRow);
  const std::size_t routineAt = (static_cast<std::size_t>(size) + 255) / 256 * 256;
  const std::size_t newSize = routineAt + kEeprom11xRoutineSize;
  if (!site || !status || newSize > image.size() || newSize > 0xFFFFFFFFu) {
    return false;
  }
  Write(image, *status, statusRow.replacement);
  std::fill(image.begin() + size, image.begin() + static_cast<std::ptrdiff_t>(routineAt), 0xFF);
  Write(image, routineAt, Eeprom11xRoutine());
  // The routine returns into the library 32 bytes behind the site, in Thumb state.
  StoreLe32(image.data() + routineAt + 184, kGbaRomBase + static_cast<std::uint32_t>(*site) + 0x21);
  Write(image, *site, siteRow.replacement);
  StoreLe32(image.data() + *site + 4, kGbaRomBase + static_cast<std::uint32_t>(routineAt) + 1);
  size = static_cast<std::uint32_t>(newSize);
  return true;
}

bool RestoreEeprom12x(std::span<std::uint8_t> image, std::uint32_t size) {
  if (size > image.size()) {
    return false;
  }
  const auto view = image.first(size);
  for (const SavePatch& row : Eeprom12xUndoRows()) {
    if (FindBytes(view, row.replacement) == nullptr) {
      return false;
    }
  }
  ApplySavePatchSet(image, size, std::span<const SavePatch>(&Eeprom12xRestoreRowC(), 1));
  return RestoreSavePatchSet(image, size, Eeprom12xUndoRows());
}
