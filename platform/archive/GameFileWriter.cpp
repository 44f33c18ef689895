/*
 * Creates one file for an extracted member in a folder and tracks its descriptor and path. The
 * order is Open, then any number of Write calls, then Finish, which hands back the path. A writer
 * that is destroyed or reopened before Finish closes and unlinks its partly written file through
 * Abandon, so a failed extraction leaves no file behind. WriteGameFile runs the whole sequence for
 * bytes already in memory.
 */
#include "platform/archive/GameFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/archive/ArchiveExtraction.h"

GameFileWriter::~GameFileWriter() {
  Abandon();
}

bool GameFileWriter::Open(const std::string& folder, const std::string& memberName) {
  Abandon();
  const std::string base = MemberBaseName(memberName);
  if (base.empty() || base == "." || base == "..") return false;
  const std::string path = folder + "/" + base;
  // O_EXCL fails if the name already exists, O_NOFOLLOW fails if the final component is a link,
  // and 0600 limits the file to its owner.
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) return false;
  path_ = path;
  return true;
}

bool GameFileWriter::Write(const std::uint8_t* bytes, std::size_t length) {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  while (done < length) {
    // write may take fewer bytes than asked, so the loop resumes at `done`; a result of 0 counts
    // as failure so the loop cannot spin forever.
    const ssize_t n = write(fd_, bytes + done, length - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string GameFileWriter::Finish() {
  if (fd_ < 0) return {};
  const int fd = std::exchange(fd_, -1);
  // A failed close removes the file and clears the path, so the exchange below returns empty.
  if (close(fd) != 0) {
    unlink(path_.c_str());
    path_.clear();
  }
  return std::exchange(path_, {});
}

void GameFileWriter::Abandon() {
  if (fd_ < 0) return;
  close(std::exchange(fd_, -1));
  unlink(path_.c_str());
  path_.clear();
}

std::string WriteGameFile(const std::string& folder, const std::string& memberName,
                          std::span<const std::uint8_t> bytes) {
  GameFileWriter writer;
  if (!writer.Open(folder, memberName) || !writer.Write(bytes.data(), bytes.size())) return {};
  return writer.Finish();
}
