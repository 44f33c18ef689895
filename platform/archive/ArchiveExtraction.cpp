// The archive is looked through once for its games without taking any data out: our block
// walk for RAR 2.x archives, libarchive's headers (which pass over the data, or seek past
// it) for the rest. The game that the add takes is then chosen by name and only it is taken
// out, streamed to its file, and refused when its size passes the cart's NAND before a byte
// is written.
#include "platform/archive/ArchiveExtraction.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <vector>

#include "link/NandGeometry.h"
#include "platform/archive/GameFileWriter.h"
#include "unrar/RarArchive.h"

namespace {

constexpr const char* kDamaged = "The archive is damaged or not a supported archive.";
constexpr const char* kEncrypted = "The archive is encrypted.";
constexpr const char* kTooLarge = "The game in the archive is too large.";
constexpr const char* kUnsafe = "The game in the archive cannot be taken out safely.";
constexpr const char* kNoFolder = "No temporary folder could be created.";
constexpr const char* kNotWritten = "The game could not be written to the temporary folder.";

constexpr std::uint32_t kUnixHost = 3;
constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixRegular = 0100000;
constexpr std::uint16_t kRarEncrypted = 0x0004;
constexpr std::uint16_t kRarDirectory = 0x00E0;

// A game member as the choice needs it.
struct GameMember {
  std::size_t index = 0;  // in archive order
  std::string name;
  std::uint64_t size = 0;
  bool sizeKnown = true;
  bool encrypted = false;
};

std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// A plain file whose name makes a usable game file in the folder.
bool IsUsableGame(const std::string& name, bool plain) {
  const std::string base = MemberBaseName(name);
  return plain && HasGbaExtension(name) && IsSafeMemberName(name) && base != "." && base != "..";
}

// The games of an archive, and whether a member named as a game was passed over (an unsafe
// name, a link or another special file).
struct GameList {
  std::vector<GameMember> games;
  bool passedOver = false;

  void Consider(GameMember member, bool plain) {
    if (IsUsableGame(member.name, plain)) {
      games.push_back(std::move(member));
    } else if (HasGbaExtension(member.name)) {
      passedOver = true;
    }
  }
};

// The game the add takes: the first by base name, the first in archive order among equal
// names (a later one of the same name could not be written beside it). Without one, an
// archive that held a game says why.
const GameMember* ChooseGame(const GameList& list, ExtractedGame& result) {
  const auto& games = list.games;
  const auto first = std::min_element(games.begin(), games.end(), [](auto& a, auto& b) {
    return MemberBaseName(a.name) < MemberBaseName(b.name);
  });
  if (first != games.end()) return &*first;
  if (list.passedOver) result.error = kUnsafe;
  return nullptr;
}

// The checks that come before a byte is written.
bool MayTake(const GameMember& game, ExtractedGame& result) {
  if (game.encrypted) {
    result.error = kEncrypted;
  } else if (game.sizeKnown && game.size > MaxGameBytes()) {
    result.error = kTooLarge;
  }
  return result.ok();
}

// ---- RAR 2.x: our decoder ----

// Archives whose members all carry a 2.x unpack version go through our own decoder.
bool IsRar2x(const RarList& members) {
  if (members.empty()) return false;
  for (const RarListEntry& e : members) {
    if (e.unpVer < 13 || e.unpVer > 26) return false;
  }
  return true;
}

bool IsPlainFile(const RarListEntry& e) {
  if ((e.flags & kRarDirectory) == kRarDirectory) return false;
  if (e.hostOS == kUnixHost && (e.fileAttr & kUnixTypeMask) != 0 &&
      (e.fileAttr & kUnixTypeMask) != kUnixRegular) {
    return false;  // a link or another special file
  }
  return true;
}

void TakeWithOurDecoder(const std::string& archivePath, const RarList& members,
                        ExtractedGame& result) {
  GameList games;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const RarListEntry& e = members[i];
    games.Consider({i, e.name, e.unpSize, true, (e.flags & kRarEncrypted) != 0}, IsPlainFile(e));
  }
  const GameMember* game = ChooseGame(games, result);
  if (game == nullptr || !MayTake(*game, result)) return;
  if (game->size > kRarMaxMemberSize) {
    result.error = kTooLarge;
    return;
  }
  ImageBuffer bytes;
  std::uint32_t size = 0;
  if (!RarExtractToMemory(bytes, size, game->name, archivePath, nullptr)) {
    result.error = kDamaged;
    return;
  }
  bytes.resize(size);
  result.file = WriteGameFile(result.folder.path(), game->name, bytes);
  if (result.file.empty()) result.error = kNotWritten;
}

// ---- everything else: libarchive ----

struct ArchiveReadDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReadDeleter>;

ArchiveReader OpenReader(const std::string& archivePath, bool zip) {
  ArchiveReader reader(archive_read_new());
  if (!reader) return nullptr;
  if (zip) {
    archive_read_support_format_zip(reader.get());  // with the central directory when it can
  } else {
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
  }
  if (archive_read_open_filename(reader.get(), archivePath.c_str(), 65536) != ARCHIVE_OK) {
    return nullptr;
  }
  return reader;
}

bool IsPlainEntry(archive_entry* entry) {
  return archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr &&
         archive_entry_symlink(entry) == nullptr;
}

std::string EntryName(archive_entry* entry) {
  const char* name = archive_entry_pathname(entry);
  return name ? name : "";
}

// The games among the entries, from their headers alone.
bool ListGames(const std::string& archivePath, bool zip, GameList& games) {
  ArchiveReader reader = OpenReader(archivePath, zip);
  if (!reader) return false;
  archive_entry* entry = nullptr;
  for (std::size_t index = 0;; ++index) {
    const int rc = archive_read_next_header(reader.get(), &entry);
    if (rc == ARCHIVE_EOF) return true;
    if (rc < ARCHIVE_WARN) return false;
    const bool sizeKnown = archive_entry_size_is_set(entry) != 0;
    const auto size = sizeKnown ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
    games.Consider(
        {index, EntryName(entry), size, sizeKnown, archive_entry_is_encrypted(entry) != 0},
        IsPlainEntry(entry));
  }
}

// Streams the chosen entry's data to its file, never more than the cart's NAND.
void StreamEntry(archive* reader, const GameMember& game, ExtractedGame& result) {
  GameFileWriter writer;
  if (!writer.Open(result.folder.path(), game.name)) {
    result.error = kNotWritten;
    return;
  }
  std::array<std::uint8_t, 65536> chunk;
  std::uint64_t total = 0;
  for (;;) {
    const la_ssize_t n = archive_read_data(reader, chunk.data(), chunk.size());
    if (n == 0) break;
    if (n < 0) {
      result.error = kDamaged;
      return;
    }
    total += static_cast<std::uint64_t>(n);
    if (total > MaxGameBytes()) {
      result.error = kTooLarge;
      return;
    }
    if (!writer.Write(chunk.data(), static_cast<std::size_t>(n))) {
      result.error = kNotWritten;
      return;
    }
  }
  result.file = writer.Finish();
  if (result.file.empty()) result.error = kNotWritten;
}

void TakeWithLibarchive(const std::string& archivePath, bool zip, ExtractedGame& result) {
  GameList games;
  if (!ListGames(archivePath, zip, games)) {
    result.error = kDamaged;
    return;
  }
  const GameMember* game = ChooseGame(games, result);
  if (game == nullptr || !MayTake(*game, result)) return;
  ArchiveReader reader = OpenReader(archivePath, zip);
  archive_entry* entry = nullptr;
  for (std::size_t index = 0; reader; ++index) {
    if (archive_read_next_header(reader.get(), &entry) < ARCHIVE_WARN) break;
    if (index == game->index) {
      StreamEntry(reader.get(), *game, result);
      return;
    }
  }
  result.error = kDamaged;
}

}  // namespace

std::uint64_t MaxGameBytes() {
  return static_cast<std::uint64_t>(kNandPages) * kPageDataSize;
}

ExtractedGame ExtractFirstGame(const std::string& archivePath) {
  ExtractedGame result;
  const std::string ext = LowerExtension(archivePath);
  if (ext != "zip" && ext != "rar") {
    result.error = kDamaged;
    return result;
  }
  if (!result.folder.Create()) {
    result.error = kNoFolder;
    return result;
  }
  RarList members;
  if (ext == "rar" && RarListArchive(archivePath, members) > 0 && IsRar2x(members)) {
    TakeWithOurDecoder(archivePath, members, result);
  } else {
    TakeWithLibarchive(archivePath, ext == "zip", result);
  }
  if (!result.ok()) result.file.clear();
  return result;
}
