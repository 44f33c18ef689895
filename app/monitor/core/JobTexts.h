// The texts the monitor shows for a running job and for one that failed.
#pragma once

#include <cstdint>
#include <string>

#include "cart/JobRunner.h"

// done x 100 / total, at most 100; a total of 0 (a file shorter than one page, a delete of
// nothing) shows 100 once anything is done and 0 before.
std::uint32_t Percent(std::uint32_t done, std::uint32_t total);

// The Update All texts for dot phase 0, 1 or 2.
std::string UpdateIgfText(std::uint32_t phase);
std::string UpdateTablesText(std::uint32_t phase);
std::string UpdateFileText(std::uint32_t phase, const std::string& name, std::uint32_t percent);

// What a job is called in its failure text.
const char* JobName(int job);
// Why a job failed, from how it ended.
std::string FailureReason(const JobSnapshot& ended);
// "<job> failed: <reason>".
std::string JobFailedText(const JobSnapshot& ended);
// "The save of <name> could not be backed up: <reason>", for an automatic save backup that
// failed with `code` during a delete.
std::string SaveNotBackedUpText(const std::string& name, int code);
// The reason of a lost link, for the quick commands' failure texts too.
extern const char* const kLinkLostReason;
