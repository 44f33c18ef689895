// The work held in memory for the next Update All (queued files, IGF records and the
// pending byte count) kept in step with tables that were replaced from the cart. A fetch
// drops the pending entries that were not yet written; their queue nodes and records must
// go with them, or Update All would write their data over pages that the new page map no
// longer reserves for them.
#pragma once

#include "cart/FileTableEntry.h"
#include "cart/PendingQueue.h"

// Whether a queued file's pages are its entry's: a pending entry that starts on the node's
// first data page and has its save area on the node's first save page. Update All writes
// a node only over such an entry.
bool IsNodeOfEntry(const PendingFile& node, const FileTableEntry& entry);
// Whether the entry is a queued file's (one not yet on the cart), not a game on the cart
// with changes that wait for Update All.
bool IsQueuedEntry(const FileTableEntry& entry);

// Drops every queued file and IGF record whose entry g_FileTable no longer holds as it
// was added: a queued file stays only while a pending entry of its key starts on the
// node's first data page and its save area on the node's first save page; a record only
// while a pending game of its name has its IGF area on the record's first page and of the
// record's size. g_nPendingBytes loses the sizes of the dropped files.
void DropPendingWorkWithoutEntries();

// Marks used, in g_PageMap, every page that a queued file or an IGF record holds.
void KeepPendingPagesUsed();
