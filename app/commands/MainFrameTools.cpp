// The Tools commands that act on the cart's NOR and the GBA directly: Update Loader, Update
// Logo, Update Linker Logo, Reset GBA, and the bad-block map rebuild (no menu item). Their
// link work runs on the monitor's link worker; pictures are checked before anything is sent.
#include <QFile>

#include "app/NewQuarnApp.h"
#include "app/commands/CartJobStart.h"
#include "app/frame/MainFrame.h"
#include "app/frame/UserPrompts.h"
#include "app/monitor/FrameMonitor.h"
#include "app/monitor/core/ScreenPicture.h"
#include "cart/CartFolders.h"
#include "cart/FileTable.h"
#include "link/UserMessages.h"

namespace {

// Asks for a picture and reads it; false (a message shown when the file was not fit) when
// none came.
bool ChoosePicture(CMainFrame& frame, ScreenPicture& picture) {
  QString path;
  {
    GateHold hold(frame.Gate());
    if (!hold.Held()) return false;
    path = Prompts().OpenFileName(
        QStringLiteral("Open"), QFile::decodeName(QByteArray::fromStdString(g_szDefaultDir.Get())),
        QStringLiteral("Logo file (*.bmp)"));
  }
  if (path.isEmpty()) return false;
  const std::string file = QFile::encodeName(path).toStdString();
  // Only a regular file is read: a FIFO would hold the window in its open.
  const PictureError error =
      IsRegularFile(file) ? LoadScreenBitmap(file, picture) : PictureError::kCannotOpen;
  if (error != PictureError::kNone) {
    ShowMessageBox(PictureErrorText(error, file), "Quarn Flash");
    return false;
  }
  return true;
}

}  // namespace

void CMainFrame::OnUpdateLoader() {
  if (!App().AllLinkFlags()) return;
  m_monitor->Monitor().UpdateLoader();
}

void CMainFrame::OnUpdateLogo() {
  if (!App().AllLinkFlags()) return;
  SetMenuState(0);
  SetStatusText(QStringLiteral("Updating Logo..."));
  ScreenPicture picture;
  if (!ChoosePicture(*this, picture) || !App().AllLinkFlags()) {
    SetStatusText(QString());
    SetMenuState(2);
    return;
  }
  m_monitor->Monitor().UpdateLogo(picture);
}

void CMainFrame::OnUpdateLinkerLogo() {
  ScreenPicture picture;
  if (ChoosePicture(*this, picture)) m_monitor->Monitor().ShowLinkerLogo(picture);
}

void CMainFrame::OnResetGba() {
  m_monitor->Monitor().ResetGba();
}

void CMainFrame::OnRebuildBadBlockMap() {
  if (!App().AllLinkFlags()) return;
  m_monitor->Monitor().RebuildBadBlockMap();
}
