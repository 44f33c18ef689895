/*
 * Formats the monitor's texts: percentages, the Update All status lines whose dots cycle with the
 * phase, and failure texts built from the job name and a reason chosen by how the job ended. Cart
 * error codes map to fixed phrases, and an unknown code is shown by its number.
 */
#include "app/monitor/core/JobTexts.h"

#include <algorithm>
#include <array>

const char* const kLinkLostReason = "the link to the GBA was lost";

std::uint32_t Percent(std::uint32_t done, std::uint32_t total) {
  // With a total of 0, any progress at all counts as complete.
  if (total == 0) return done > 0 ? 100 : 0;
  // Multiplies in 64 bits so done × 100 cannot overflow. For example, 3 of 7 gives 42, and done
  // beyond total is capped at 100.
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(100, std::uint64_t{done} * 100 / total));
}

namespace {

const char* Dots(std::uint32_t phase) {
  static constexpr std::array<const char*, 3> kDots = {".", "..", "..."};
  // The phase is taken modulo 3, so phase 4 shows "..".
  return kDots[phase % kDots.size()];
}

std::string CartErrorReason(int code) {
  switch (code) {
    case kErrEntryMissing:
      return "a file waiting for it is no longer in the file table";
    case kErrNoMemory:
      return "not enough memory";
    case kErrNotInTable:
      return "the file is not in the file table";
    case kErrBadRange:
      return "the file's pages on the cart end too early";
    case kErrCreateFile:
      return "the PC file cannot be written";
    case kErrPending:
      return "the file is not yet on the cart";
    default:
      // An unknown code falls back to its number, for example "error code 9".
      return "error code " + std::to_string(code);
  }
}

}  // namespace

std::string UpdateIgfText(std::uint32_t phase) {
  return std::string("Updating IGF") + Dots(phase);
}

std::string UpdateTablesText(std::uint32_t phase) {
  return std::string("Updating tables") + Dots(phase);
}

std::string UpdateFileText(std::uint32_t phase, const std::string& name, std::uint32_t percent) {
  // The three forms keep the same width: the dots eat into the blanks before "(Total".
  static constexpr std::array<const char*, 3> kTails = {".  (Total ", ".. (Total ", "...(Total "};
  // For example, phase 1, name "a.gba" and 50 give "Updating a.gba.. (Total 50%)".
  return "Updating " + name + kTails[phase % kTails.size()] + std::to_string(percent) + "%)";
}

const char* JobName(int job) {
  switch (job) {
    case kJobFormat:
      return "Format";
    case kJobBackup:
      return "Backup";
    case kJobUpdate:
      return "Update All";
    case kJobDelete:
      return "Delete";
    case kJobDump:
      return "Cart backup";
    default:
      // An unknown job gets a generic name, so the failure text still reads as a sentence.
      return "The job";
  }
}

std::string FailureReason(const JobSnapshot& ended) {
  switch (ended.outcome) {
    case JobOutcome::kLinkLost:
      return kLinkLostReason;
    case JobOutcome::kCartError:
      return CartErrorReason(ended.cartError);
    case JobOutcome::kFailed:
      // A failure without its own text still gets a reason.
      return ended.failure.empty() ? "unknown error" : ended.failure;
    default:
      // Other outcomes have no reason, so JobFailedText ends right after "failed: ".
      return {};
  }
}

std::string JobFailedText(const JobSnapshot& ended) {
  return std::string(JobName(ended.job)) + " failed: " + FailureReason(ended);
}

std::string SaveNotBackedUpText(const std::string& name, int code) {
  return "The save of " + name + " could not be backed up: " + CartErrorReason(code);
}
