#include "platform/unrar/ArchiveListing.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <memory>

namespace {

struct ArchiveReadDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};

// Our walk serves archives whose members all carry a 2.x unpack version.
bool IsRar2x(const RarList& members) {
  for (const RarListEntry& e : members) {
    if (e.unpVer < 20 || e.unpVer > 26) return false;
  }
  return !members.empty();
}

// Lists through libarchive; complete is false when it stopped at an error (it cannot
// pass over the members of a solid RAR 2.9 archive, for one).
bool ListWithLibarchive(const std::string& path, RarList& members, bool& complete) {
  complete = false;
  std::unique_ptr<archive, ArchiveReadDeleter> reader(archive_read_new());
  if (!reader) return false;
  archive_read_support_format_rar(reader.get());
  archive_read_support_format_rar5(reader.get());
  if (archive_read_open_filename(reader.get(), path.c_str(), 65536) != ARCHIVE_OK) return false;
  RarList found;
  archive_entry* entry = nullptr;
  int rc = ARCHIVE_OK;
  while ((rc = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK ||
         rc == ARCHIVE_WARN) {
    RarListEntry e;
    const char* name = archive_entry_pathname(entry);
    e.name = name ? name : "";
    e.nameSize = static_cast<std::uint16_t>(std::min<std::size_t>(e.name.size(), 0xFFFF));
    e.unpSize = static_cast<std::uint32_t>(archive_entry_size(entry));
    e.fileAttr = archive_entry_mode(entry);
    e.hostOS = 3;
    if (archive_entry_is_encrypted(entry)) e.flags |= 0x0004;
    if (archive_entry_filetype(entry) == AE_IFDIR) e.flags |= 0x00E0;
    found.push_back(std::move(e));
  }
  complete = rc == ARCHIVE_EOF;
  if (!complete && found.empty()) return false;
  members = std::move(found);
  return true;
}

}  // namespace

ListingResult ListArchiveMembers(const std::string& path, RarList& members) {
  members.clear();
  if (access(path.c_str(), R_OK) != 0) return ListingResult::CannotOpen;
  RarList ours;
  RarListArchive(path, ours);
  if (IsRar2x(ours)) {
    members = std::move(ours);
    return ListingResult::Listed;
  }
  bool complete = false;
  if (ListWithLibarchive(path, members, complete) && (complete || members.size() >= ours.size())) {
    return ListingResult::Listed;
  }
  // Our walk reads the headers of every RAR 1.5 to 4.x archive, whatever their version.
  if (!ours.empty()) {
    members = std::move(ours);
    return ListingResult::Listed;
  }
  return ListingResult::NotAnArchive;
}
