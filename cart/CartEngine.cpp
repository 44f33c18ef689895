/*
 * Returns all cart-engine state to its empty start: both file tables, page and bad-block maps,
 * pending queue, IGF records, moved saves, held pages, cheat rows and job signals.
 */
#include "cart/CartEngine.h"

#include "cart/CartTables.h"
#include "cart/CheatEntry.h"
#include "cart/HeldPages.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/MovedSaveAreas.h"
#include "cart/PendingQueue.h"

void ResetCartEngine() {
  g_FileTable.fill(FileTableEntry());
  g_FileTableCopy.fill(FileTableEntry());
  g_PageMap.fill(kPageFree);
  g_BadBlockMap.fill(kBlockGood);
  g_pPendingFiles.clear();
  g_pIgfRecords.clear();
  ForgetMovedSaveAreas();
  ForgetHeldPages();
  g_CheatTable.fill(CheatEntry());
  g_nCheatCount = 0;
  ResetJobSignals();
}
