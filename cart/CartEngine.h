// The cart engine's state as a whole: tables, queue, IGF records, cheat rows and job
// signals. A test (or a fresh cart session) starts from ResetCartEngine.
#pragma once

// Tables erased (every byte 0xFF), queue and IGF records empty, cheat rows cleared, job
// signals at their start values.
void ResetCartEngine();
