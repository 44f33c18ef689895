/*
 * Keeps one process-wide log behind a mutex: a path is configured first, the first
 * InitDebugLogOnce truncates that file and writes a banner, and each WriteDebugLog reopens it for
 * appending with the milliseconds since init, the line and the source's base name. An empty or
 * unopenable path leaves logging off.
 */
#include "unrar/RarDebugLog.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

struct LogState {
  std::mutex lock;
  std::string configuredPath;
  // Set even when the file can't be opened, so a later path change takes effect only through a
  // direct InitDebugLog call.
  bool initDone = false;
  bool on = false;
  std::string path;
  std::chrono::steady_clock::time_point start;
};

LogState& Log() {
  static LogState state;
  return state;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

const char* BaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

}  // namespace

void SetRarDebugLogPath(const std::string& path) {
  std::lock_guard guard(Log().lock);
  Log().configuredPath = path;
}

void InitDebugLog(const std::string& path) {
  LogState& log = Log();
  std::lock_guard guard(log.lock);
  log.initDone = true;
  log.start = std::chrono::steady_clock::now();
  log.on = false;
  if (path.empty()) return;
  FilePtr file(std::fopen(path.c_str(), "w"));
  if (!file) return;
  log.on = true;
  log.path = path;
  std::fputs("RAR 2.x decoder debug log, by ZIZArazUzi\n", file.get());
  std::fputs(" ~^~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~^~\n", file.get());
  std::fprintf(file.get(), "(executable compiled on %s at %s)\n\n", __DATE__, __TIME__);
}

void InitDebugLogOnce() {
  std::string path;
  {
    std::lock_guard guard(Log().lock);
    if (Log().initDone) return;
    path = Log().configuredPath;
  }
  // Called outside the lock because InitDebugLog takes it itself and std::mutex is not recursive.
  InitDebugLog(path);
}

void WriteDebugLog(const std::string& text, const char* sourceFile, unsigned line) {
  LogState& log = Log();
  std::lock_guard guard(log.lock);
  if (!log.on) return;
  // Opening per message means each entry is written and closed before the next one.
  FilePtr file(std::fopen(log.path.c_str(), "a"));
  if (!file) return;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - log.start);
  std::fprintf(file.get(), " %8u ms (line %u in %s):\n              - %s\n",
               static_cast<unsigned>(elapsed.count()), line, BaseName(sourceFile), text.c_str());
}
