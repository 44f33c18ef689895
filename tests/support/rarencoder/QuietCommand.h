// Runs a reference tool (unar, lsar) with its output thrown away, for tests and benchmarks
// that compare our decoder with it.
#pragma once

#include <string>
#include <vector>

namespace rarenc {

// The command's exit code; -1 when it could not be started or did not exit normally.
int RunQuietly(std::vector<std::string> args);

}  // namespace rarenc
