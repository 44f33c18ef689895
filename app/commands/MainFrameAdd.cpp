// Files dropped on the main window.
#include "app/frame/MainFrame.h"

void CMainFrame::OnDropFiles(const QStringList& paths) {
  // The add commands take the dropped paths; until then a drop adds nothing.
  static_cast<void>(paths);
}
