/*
 * Builds the delete plan in two passes. First, names are appended to the name list until one does
 * not fit. Then only the names that fitted are looked up in the file table, and their block counts
 * are added up. The first empty or missing name ends the plan with that result.
 */
#include "app/monitor/core/DeletePlan.h"

#include "cart/FileTable.h"
#include "link/NandGeometry.h"

std::uint32_t DeleteBlocks(std::uint32_t size) {
  // Rounds up: with 128 KB blocks, 131073 bytes takes 2 blocks and 0 bytes takes 0.
  return size / kBlockDataSize + (size % kBlockDataSize != 0 ? 1 : 0);
}

DeletePlan PlanDelete(const std::vector<std::string>& names) {
  DeletePlan plan;
  plan.offered = names.size();
  for (const std::string& name : names) {
    // The first name that does not fit ends the list; later names are not tried, even shorter
    // ones.
    if (!AppendDeleteName(plan.list, plan.length, name)) break;
    ++plan.fitted;
  }
  if (plan.fitted == 0) {
    plan.result = DeletePlan::Result::kNothing;
    return plan;
  }
  for (std::size_t i = 0; i < plan.fitted; ++i) {
    FileTableEntry entry;
    if (names[i].empty()) {
      plan.result = DeletePlan::Result::kEmptyName;
      return plan;
    }
    if (FindTableEntry(names[i], entry) == 0) {
      plan.result = DeletePlan::Result::kMissing;
      plan.missing = names[i];
      return plan;
    }
    plan.total += DeleteBlocks(entry.size);
  }
  plan.result = DeletePlan::Result::kReady;
  return plan;
}

std::string MissingFileText(const std::string& name) {
  return "File  " + name + " not exist!...";
}

std::string DeleteFitQuestion(std::size_t fitted, std::size_t offered) {
  return "Only the first " + std::to_string(fitted) + " of the " + std::to_string(offered) +
         " files fit in one delete. Delete these " + std::to_string(fitted) + " now?";
}
