// Child processes for the benchmarks that time a peer tool or a fresh copy of themselves:
// the command runs without a shell, its standard error is thrown away and its standard
// output is either thrown away too or handed back. Times are processor time (user and
// system), which other work on a busy machine disturbs far less than the wall clock.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// The processor time this process has used so far, in seconds.
inline double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs args[0] (searched on PATH); the output when it exits with 0, else nothing.
// keepOutput false sends the output to /dev/null and hands back an empty text. seconds,
// when given, receives the child's processor time.
inline std::optional<std::string> RunCommand(std::vector<std::string> args, bool keepOutput,
                                             double* seconds = nullptr) {
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  if (keepOutput && pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (keepOutput) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  std::string output;
  if (keepOutput) {
    close(pipeFds[1]);
    char chunk[4096];
    ssize_t n = 0;
    while (rc == 0 && (n = read(pipeFds[0], chunk, sizeof(chunk))) > 0)
      output.append(chunk, static_cast<std::size_t>(n));
    close(pipeFds[0]);
  }
  if (rc != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  if (seconds) {
    *seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  }
  return output;
}

// The least processor time of `runs` runs of the command, in seconds; 0 when one fails.
inline double BestCommandSeconds(const std::vector<std::string>& args, int runs) {
  double best = 0;
  for (int i = 0; i < runs; ++i) {
    double s = 0;
    if (!RunCommand(args, false, &s)) return 0;
    best = i == 0 ? s : std::min(best, s);
  }
  return best;
}

}  // namespace bench
