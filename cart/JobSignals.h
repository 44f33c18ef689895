// The signals a cart job shares with the window's monitor: busy flags, progress counters,
// the job code, the error code of the last failed cart operation and the name being
// worked on. Every integer is an atomic; the current name is a text read as a copy.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// The running job, as the monitor finishes it.
enum CartJob : int {
  kJobNone = 0,
  kJobFormat = 1,
  kJobBackup = 2,
  kJobUpdate = 3,
  kJobDelete = 4,
  kJobDump = 5,
};

// Error codes of the cart operations (g_nCartError).
enum CartError : int {
  kErrEntryMissing = 1,  // Update All: a queued file's entry or an IGF record is gone
  kErrOpenFile = 2,      // add: the PC file cannot be opened
  kErrNoMemory = 3,      // host memory could not be allocated
  kErrNeverSet = 4,
  kErrNotInTable = 5,   // the name is not in the file table
  kErrBadRange = 6,     // a read beyond the file, or a chain shorter than needed
  kErrCreateFile = 7,   // the PC file or the copy buffer cannot be made
  kErrPending = 8,      // the entry is not yet on the cart
  kErrNotGame = 9,      // the entry is not a game
  kErrNameInCart = 10,  // "File already in cart!"
  kErrTableFull = 11,   // "Too many files in cart!"
  kErrEmptyFile = 12,   // "It's a NULL file!"
  kErrNoSpace = 13,     // "No enough space in cart!"
};

// The message the add commands show for a code, or "" when the code shows none.
const char* CartErrorMessage(int code);

extern std::atomic<int> g_nJob;

extern std::atomic<std::uint32_t> g_bDeleteBusy;
extern std::atomic<std::uint32_t> g_nDeleteDone;
extern std::atomic<std::uint32_t> g_nDeleteTotal;

extern std::atomic<std::uint32_t> g_bUpdateBusy;
extern std::atomic<std::uint32_t> g_bUpdateIgfPhase;
extern std::atomic<std::uint32_t> g_bUpdateTablesPhase;
extern std::atomic<std::uint32_t> g_nBytesWritten;
extern std::atomic<std::uint32_t> g_nUpdateTotal;

extern std::atomic<std::uint32_t> g_bBackupBusy;
extern std::atomic<std::uint32_t> g_nBackupPagesDone;
extern std::atomic<std::uint32_t> g_nBackupTotal;

extern std::atomic<std::uint32_t> g_bDumpBusy;
extern std::atomic<std::uint32_t> g_nDumpDone;

extern std::atomic<std::uint32_t> g_bFormatBusy;
extern std::atomic<std::uint32_t> g_nFormatDone;
extern std::atomic<std::uint32_t> g_nFormatPercent;
extern std::atomic<std::uint32_t> g_nFormatPhase;

// The error code of the last failed cart operation. Besides the code it counts how often a
// code was stored, so the job runner can tell a code the running job set from an older
// one (the engine never resets the code to 0).
class CartErrorSignal {
 public:
  CartErrorSignal& operator=(int code) {
    m_code = code;
    m_sets.fetch_add(1);
    return *this;
  }
  operator int() const { return m_code.load(); }
  int load() const { return m_code.load(); }
  std::uint32_t Sets() const { return m_sets.load(); }

 private:
  std::atomic<int> m_code{0};
  std::atomic<std::uint32_t> m_sets{0};
};
extern CartErrorSignal g_nCartError;
extern std::atomic<std::uint32_t> g_nPendingBytes;
extern std::atomic<int> g_nLastAddedKind;

// A text shared between a job thread and the window thread: written and read whole under
// a small lock, so a reader never sees half of it. Longer texts are cut to `maxChars`.
class SharedText {
 public:
  explicit SharedText(std::size_t maxChars = 4095) : m_maxChars(maxChars) {}
  void Set(const std::string& text);
  std::string Get() const;
  void Clear() { Set(std::string()); }

 private:
  const std::size_t m_maxChars;
  mutable std::mutex m_lock;
  std::string m_text;
};

// The name of the file the running cart operation works on (at most 255 characters).
extern SharedText g_szCurrentName;

// Parameters of the file backup and cartridge dump threads.
struct BackupThreadParams {
  std::string name;          // table name of the file to back up
  std::string path;          // PC file to write
  std::uint32_t sizeMB = 0;  // cartridge dump only: 4, 8, 16 or 32
};
extern BackupThreadParams g_BackupParams;

// The names a delete job works through: each followed by its NUL, at most 1022 bytes used.
constexpr std::size_t kDeleteNameListSize = 1024;
struct DeleteNameList {
  char bytes[kDeleteNameListSize] = {};
};
extern std::atomic<std::uint32_t> g_nDeleteNamesLength;

// Appends a name and its NUL at byte `length` of the list and advances `length`; false
// (nothing appended) when the list would pass its 1022 bytes.
bool AppendDeleteName(DeleteNameList& list, std::uint32_t& length, const std::string& name);

// Every signal back to its start value (tests begin with a fresh engine this way).
void ResetJobSignals();
