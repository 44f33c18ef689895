/*
 * Keeps g_pLink pointing at the newest link object, clears it only when that object is destroyed,
 * and chooses the link's clock.
 */
#include "link/NewQuarnLink.h"

CNewQuarnLink* g_pLink = nullptr;

CNewQuarnLink::CNewQuarnLink() {
  g_pLink = this;
}

CNewQuarnLink::~CNewQuarnLink() {
  if (g_pLink == this) {
    g_pLink = nullptr;
  }
}

void CNewQuarnLink::SetClock(LinkClock* clock) {
  m_pClock = clock != nullptr ? clock : &SystemLinkClock();
}
