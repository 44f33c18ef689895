// The cart's NAND as the link sees it: pages of 2048 data and 64 spare bytes, blocks of 64
// pages, and the batch write's records (page number, data and spare) eight to a batch.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t kNandPages = 65536;
constexpr std::uint32_t kPagesPerBlock = 64;
constexpr std::uint32_t kNandBlocks = kNandPages / kPagesPerBlock;
constexpr std::uint32_t kPageDataSize = 2048;
constexpr std::uint32_t kPageSpareSize = 64;
constexpr std::uint32_t kPageLinkSize = kPageDataSize + kPageSpareSize;   // 2112
constexpr std::uint32_t kBlockDataSize = kPagesPerBlock * kPageDataSize;  // 131072
constexpr std::uint64_t kNandBytes = std::uint64_t{kNandPages} * kPageDataSize;

constexpr std::size_t kPageRecordSize = 4 + kPageLinkSize;  // 2116
constexpr std::size_t kRecordsPerBatch = 8;
constexpr std::size_t kBatchBytes = kPageRecordSize * kRecordsPerBatch;  // 16928
