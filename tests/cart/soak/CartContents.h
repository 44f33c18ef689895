// What the soak knows every file on the cart must hold (its data, its save area while that
// is known, its IGF area) and the check that each committed entry holds its own.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "tests/cart/CartOnCable.h"

namespace cart_soak {

using cart_test::Bytes;
using cart_test::CartOnCable;

struct KnownFile {
  Bytes data;
  std::optional<Bytes> save;  // none while a cut save write left it unknown
  std::optional<Bytes> igf;   // the IGF area of a hooked game
};

class CartContents {
 public:
  void Note(const std::string& name, KnownFile file) { m_files[name] = std::move(file); }
  // The queued files and IGF records, as Update All will write them: data, a fresh save
  // area of 0xFF, the record's area.
  void NoteQueued();
  void SetSave(const std::string& name, std::optional<Bytes> save);
  const KnownFile* Find(const std::string& name) const;

  // "" when every committed entry of g_FileTable is a known file whose data, save and IGF
  // areas on the cart hold its own bytes, whose areas start on pages g_PageMap keeps used,
  // and whose pages no other entry claims; else what is wrong.
  std::string Check(CartOnCable& rig) const;

 private:
  std::map<std::string, KnownFile> m_files;
};

}  // namespace cart_soak
