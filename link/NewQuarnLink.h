// The link half of the application object: the driver and archive libraries loaded at
// run time, the open cable, the word exchange with the GBA, the cart command set and the
// upload of the GBA client. The window's application object derives from it; the cart
// engine and the tests use it directly.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "link/D2xxTypes.h"
#include "link/LinkClock.h"
#include "link/UnrarTypes.h"

// The description the link cable's USB-serial chip reports.
extern const char g_szDeviceDescription[16];

// What RecvWord yields when the driver returns fewer than 4 bytes: it differs from every
// reply a caller tests (0x6210, 0x72026200, 0xECF18015, 0x0075 in the high half, 0xFFFF).
constexpr std::uint32_t kNoReplyWord = 0xDEAD0000u;

// NAND identifier of the supported 1-Gbit cart and the sizes it implies.
constexpr std::uint32_t kCartNandId = 0xECF18015u;
constexpr std::uint32_t kCartNorSize = 0x200000u;
constexpr std::uint32_t kCartNandSize = 0x8000000u;
constexpr std::uint32_t kCartSramSize = 0x40000u;

// The bound after which Sync (and the upload's handshake) give the link up: this many
// pings in a row whose reply came back short, or this much time without the ready reply.
constexpr int kSyncMaxShortReplies = 3;
constexpr std::chrono::milliseconds kSyncTimeLimit{10000};

class CNewQuarnLink {
 public:
  CNewQuarnLink();
  virtual ~CNewQuarnLink();
  CNewQuarnLink(const CNewQuarnLink&) = delete;
  CNewQuarnLink& operator=(const CNewQuarnLink&) = delete;

  // ---- driver and archive library loading ----
  // Loads the D2XX library ($QUARN_D2XX_LIBRARY first when set, then the vendor's
  // library, then libquarn-d2xx.so) and the archive library (libquarn-unrar.so, or
  // $QUARN_UNRAR_LIBRARY when set), resolving every entry point. 1 on success; on the
  // first missing piece shows its message box and returns 0.
  int LoadDrivers();
  void FreeDrivers();
  // Binds the 13 D2XX entry points directly (tests and benchmarks that link the virtual
  // cable into the process); marks the driver as loaded.
  void BindD2xx(const D2xxEntryPoints& entryPoints);

  // ---- driver wrappers: check the slot, pass m_ftHandle, return the status ----
  FT_STATUS FT_Read(void* buffer, DWORD count, DWORD* done);
  FT_STATUS FT_Write(const void* buffer, DWORD count, DWORD* done);
  FT_STATUS FT_Open(int index);
  FT_STATUS FT_OpenEx(void* argument, DWORD flags);
  FT_STATUS FT_ListDevices(void* arg1, void* arg2, DWORD flags);
  FT_STATUS FT_Close();
  FT_STATUS FT_ResetDevice();
  FT_STATUS FT_Purge(ULONG mask);
  FT_STATUS FT_SetTimeouts(ULONG readMs, ULONG writeMs);
  FT_STATUS FT_SetDivisor(USHORT divisor);
  FT_STATUS FT_SetFlowControl(USHORT mode, UCHAR xon, UCHAR xoff);
  FT_STATUS FT_SetDataCharacteristics(UCHAR dataBits, UCHAR stopBits, UCHAR parity);
  FT_STATUS FT_GetQueueStatus(DWORD* rxCount);

  // ---- archive wrappers ----
  int RAR_Open(RAROpenArchiveData* data);
  int RAR_Close();
  int RAR_ReadHeader(RARHeaderData* header);
  int RAR_ProcessFile(int operation, char* destPath, char* destName);
  int RAR_GetDllVersion();

  // ---- device discovery ----
  int OpenDevice();
  int FindDevice();
  int IsDeviceAlive();

  // ---- link words ----
  void SendWord(std::uint32_t word);
  std::uint32_t RecvWord();
  void SendHalf(std::uint16_t half);
  std::uint16_t RecvHalf();
  // Pings until the client answers 0x6210. Gives up after a bound (three replies in a
  // row that came back short, or ten seconds on the link's clock without the ready
  // reply) by throwing LinkLostError.
  int Sync();
  // At most five pings; 1 at the first 0x6210, else 0. Never throws.
  int TrySync();
  int WriteBytewise(const std::uint8_t* data, std::uint32_t count);

  // ---- cart command set (data phases use g_TxBuffer / g_RxBuffer) ----
  std::uint32_t ReadId();
  std::uint32_t ReadAltId();
  std::uint32_t EraseNor(std::uint32_t address);
  std::uint32_t EraseNand(std::uint32_t page);
  std::uint32_t ReadNor(std::uint32_t address, std::uint32_t count);
  std::uint32_t ReadNorRaw(std::uint32_t address, std::uint32_t count);
  std::uint32_t ReadNand(std::uint32_t page, std::uint32_t count);
  std::uint32_t ReadSram(std::uint32_t offset, std::uint32_t count);
  std::uint32_t WriteNor(std::uint32_t address, std::uint32_t count);
  std::uint32_t WriteSram(std::uint32_t offset, std::uint32_t count);
  std::uint32_t WritePage(std::uint32_t page);
  void WriteRead(std::uint32_t address, std::uint32_t count);
  std::uint32_t WritePages();
  std::uint32_t ResetGba();
  int DetectCart();
  // The two empty commands and the short-title scan of the command set.
  void ReadNorUnused(std::uint32_t address, std::uint32_t count);
  void WriteNorUnused(std::uint32_t address, std::uint32_t count);

  // ---- GBA client upload (run on a worker thread) ----
  // Returns the thread's exit code: 0 or 2.
  int LoaderUploadThread(void* parameter);

  // The clock behind Sync's bound and the pauses; null restores the steady clock.
  void SetClock(LinkClock* clock);
  LinkClock& Clock() const { return *m_pClock; }
  // Reply reads in a row, by any exchange, that came back short (the GBA stayed silent).
  std::uint32_t ShortRepliesInRow() const { return m_nShortRepliesInRow; }
  void NoteReply(bool full) { m_nShortRepliesInRow = full ? 0 : m_nShortRepliesInRow + 1; }

  // The three flags that guard the cart commands: the cable answered, the GBA client
  // answers, the cart was identified.
  bool AllLinkFlags() const {
    return m_bLinkPresent != 0 && m_bClientRunning != 0 && m_bCartFound != 0;
  }

  // ---- state ----
  void* m_hDriverDll = nullptr;
  void* m_hUnrarDll = nullptr;
  FT_HANDLE m_ftHandle = nullptr;
  void* m_hRarArchive = nullptr;
  std::uint32_t m_nDeviceIndex = 0;
  std::atomic<std::uint32_t> m_nNorSize{0};
  std::atomic<std::uint32_t> m_bDeviceFound{0};
  std::atomic<std::uint32_t> m_bDeviceOpen{0};
  std::atomic<std::uint32_t> m_nSramSize{0};
  std::atomic<std::uint32_t> m_nNandSize{0};
  std::atomic<std::uint32_t> m_bLinkPresent{0};
  std::atomic<std::uint32_t> m_bClientRunning{0};
  std::atomic<std::uint32_t> m_bCartFound{0};

  // The driver's and the archive library's entry points (m_pfnFT_Write ... m_pfnRARGetDllVersion).
#define QUARN_LINK_D2XX_SLOT(name, parameters, arguments) PFN_##name m_pfn##name = nullptr;
  QUARN_D2XX_ENTRY_POINTS(QUARN_LINK_D2XX_SLOT)
#undef QUARN_LINK_D2XX_SLOT
#define QUARN_LINK_UNRAR_SLOT(name, result, parameters, arguments) PFN_##name m_pfn##name = nullptr;
  QUARN_UNRAR_ENTRY_POINTS(QUARN_LINK_UNRAR_SLOT)
#undef QUARN_LINK_UNRAR_SLOT

 private:
  LinkClock* m_pClock = &SystemLinkClock();
  std::atomic<std::uint32_t> m_nShortRepliesInRow{0};
};

// The one link object of the process once the program (or a test) has made it.
extern CNewQuarnLink* g_pLink;
