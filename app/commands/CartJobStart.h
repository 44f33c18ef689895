// How the cart-wide commands start a job: the progress bar's range (a 16-bit bound) and
// position 0, the job's shown counter zeroed, the tray animated, then the job through the
// job runner. When the job cannot start the menus come back.
#pragma once

#include <cstdint>

#include "cart/JobRunner.h"

class CMainFrame;

bool StartCartJob(CMainFrame& frame, CartJob job, JobRunner::Body body, void* parameter,
                  std::uint32_t range);
