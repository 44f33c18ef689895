/*
 * Defines the shared job signals with their start values, the add commands' error texts, the
 * locked text used for the current name, the delete-name list appender, and the reset that puts
 * the signals back to their start values.
 */
#include "cart/JobSignals.h"

#include <cstring>

std::atomic<int> g_nJob{0};

std::atomic<std::uint32_t> g_bDeleteBusy{0};
std::atomic<std::uint32_t> g_nDeleteDone{0};
std::atomic<std::uint32_t> g_nDeleteTotal{0};

std::atomic<std::uint32_t> g_bUpdateBusy{0};
std::atomic<std::uint32_t> g_bUpdateIgfPhase{0};
std::atomic<std::uint32_t> g_bUpdateTablesPhase{0};
std::atomic<std::uint32_t> g_nBytesWritten{0};
std::atomic<std::uint32_t> g_nUpdateTotal{0};

std::atomic<std::uint32_t> g_bBackupBusy{0};
std::atomic<std::uint32_t> g_nBackupPagesDone{0};
std::atomic<std::uint32_t> g_nBackupTotal{0};

std::atomic<std::uint32_t> g_bDumpBusy{0};
std::atomic<std::uint32_t> g_nDumpDone{0};

std::atomic<std::uint32_t> g_bFormatBusy{0};
std::atomic<std::uint32_t> g_nFormatDone{0};
std::atomic<std::uint32_t> g_nFormatPercent{0};
std::atomic<std::uint32_t> g_nFormatPhase{0};

CartErrorSignal g_nCartError;
std::atomic<std::uint32_t> g_nPendingBytes{0};
std::atomic<int> g_nLastAddedKind{0};

// Names longer than 255 characters are cut on Set.
SharedText g_szCurrentName(255);
BackupThreadParams g_BackupParams;
std::atomic<std::uint32_t> g_nDeleteNamesLength{0};

const char* CartErrorMessage(int code) {
  // Only the codes the add commands show have text; any other code, known or not, gives an empty
  // string.
  switch (code) {
    case kErrOpenFile:
      return "can't open file!";
    case kErrNoMemory:
      return "No CPU memory space!";
    case kErrNameInCart:
      return "File already in cart!";
    case kErrTableFull:
      return "Too many files in cart!";
    case kErrEmptyFile:
      return "It's a NULL file!";
    case kErrNoSpace:
      return "No enough space in cart!";
    default:
      return "";
  }
}

void SharedText::Set(const std::string& text) {
  std::lock_guard lock(m_lock);
  // substr does not throw when the text is shorter than m_maxChars; it simply keeps all of it.
  m_text = text.substr(0, m_maxChars);
}

std::string SharedText::Get() const {
  std::lock_guard lock(m_lock);
  return m_text;
}

bool AppendDeleteName(DeleteNameList& list, std::uint32_t& length, const std::string& name) {
  // The name and its NUL must end within the first 1022 bytes: at length 1000, a 21-character name
  // reaches exactly 1022 and is taken, while a 22-character name would reach 1023 and is refused.
  if (length + name.size() + 1 > kDeleteNameListSize - 2) {
    return false;
  }
  // The NUL is copied with the name, so each name in the list ends on its own terminator.
  std::memcpy(list.bytes + length, name.c_str(), name.size() + 1);
  length += static_cast<std::uint32_t>(name.size()) + 1;
  return true;
}

void ResetJobSignals() {
  g_nJob = 0;
  g_bDeleteBusy = 0;
  g_nDeleteDone = 0;
  g_nDeleteTotal = 0;
  g_bUpdateBusy = 0;
  g_bUpdateIgfPhase = 0;
  g_bUpdateTablesPhase = 0;
  g_nBytesWritten = 0;
  g_nUpdateTotal = 0;
  g_bBackupBusy = 0;
  g_nBackupPagesDone = 0;
  g_nBackupTotal = 0;
  g_bDumpBusy = 0;
  g_nDumpDone = 0;
  g_bFormatBusy = 0;
  g_nFormatDone = 0;
  g_nFormatPercent = 0;
  g_nFormatPhase = 0;
  // Goes through CartErrorSignal's assignment, so the code returns to 0 but its set count still
  // rises by one.
  g_nCartError = 0;
  g_nPendingBytes = 0;
  g_nLastAddedKind = 0;
  g_szCurrentName.Clear();
  g_BackupParams = BackupThreadParams{};
  g_nDeleteNamesLength = 0;
}
