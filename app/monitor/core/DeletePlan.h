// What a delete command hands the delete job: the names of the checked (or selected) rows
// in a name list of at most 1022 bytes, and the progress total in 128 KB blocks. Names past
// what the list holds are counted, so the command can say how many fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cart/JobSignals.h"

struct DeletePlan {
  enum class Result {
    kReady,      // every name that fitted is in the table
    kNothing,    // no name given
    kEmptyName,  // a name of no characters
    kMissing,    // a name is not in the table (`missing`)
  };
  Result result = Result::kNothing;
  DeleteNameList list;
  std::uint32_t length = 0;  // bytes of the list, each name with its NUL
  std::uint32_t total = 0;   // sum of the sizes in 128 KB blocks, each rounded up
  std::size_t fitted = 0;    // names in the list
  std::size_t offered = 0;   // names given
  std::string missing;
};

// The plan for `names`, top row first; only the names that fit are looked up.
DeletePlan PlanDelete(const std::vector<std::string>& names);

// Blocks of 128 KB a file of `size` bytes holds, rounded up.
std::uint32_t DeleteBlocks(std::uint32_t size);

// "File  %s not exist!..."
std::string MissingFileText(const std::string& name);
// The question asked when only the first `fitted` of `offered` names fit in one delete.
std::string DeleteFitQuestion(std::size_t fitted, std::size_t offered);
