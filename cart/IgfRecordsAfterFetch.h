// IGF records that a fetch of the tables from the cart leaves without ground: the fetched
// page map no longer reserves their pages, so a later add may take them and Update All
// would then write the record over the new file.
#pragma once

// Drops every IGF record whose game is not a pending entry of the fetched table (a game
// edited since the last Update All, or one the fetch dropped), as the fetch undoes every
// other change held in memory. The callers of the table fetches (Refresh and the monitor)
// call it right after the fetch.
void DropIgfRecordsAfterFetch();
