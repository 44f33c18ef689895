/*
 * Wraps the system tray icon, its menu and a busy animation behind the TrayIcon interface. The Qt
 * objects live together in one Parts block owned through a pointer. A timer steps through four
 * busy frames while a job runs; a picture set meanwhile is only recorded, and stopping the
 * animation draws the no-link picture and restores the tip. Clicks on the icon reach the window
 * only as restoreRequested.
 */
#include "app/frame/TrayIcon.h"

#include <QAction>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include <array>

namespace {

const QString kTip = QStringLiteral("Quarn Wizard 2.02");

QIcon PictureIcon(TrayIcon::Picture picture) {
  return QIcon(picture == TrayIcon::Picture::kLink ? QStringLiteral(":/icons/tray-link.svg")
                                                   : QStringLiteral(":/icons/tray-nolink.svg"));
}

}  // namespace

struct SystemTrayIcon::Parts {
  QSystemTrayIcon icon;
  QMenu menu;
  QTimer animation;
  // Loaded once in the constructor from the four numbered busy files, 1 to 4.
  std::array<QIcon, 4> frames;
  int frame = 0;
};

SystemTrayIcon::SystemTrayIcon(QAction* restore, QAction* exit, QObject* parent)
    : m_parts(std::make_unique<Parts>()) {
  setParent(parent);
  m_parts->menu.addAction(restore);
  m_parts->menu.addAction(exit);
  m_parts->menu.setDefaultAction(restore);
  m_parts->icon.setContextMenu(&m_parts->menu);
  m_parts->icon.setToolTip(kTip);
  m_parts->icon.setIcon(PictureIcon(m_picture));
  for (int i = 0; i < 4; ++i) {
    m_parts->frames[i] = QIcon(QStringLiteral(":/icons/tray-busy%1.svg").arg(i + 1));
  }
  connect(&m_parts->animation, &QTimer::timeout, this, [this] {
    // Counts 0, 1, 2, 3 and wraps back to 0.
    m_parts->frame = (m_parts->frame + 1) % 4;
    m_parts->icon.setIcon(m_parts->frames[m_parts->frame]);
  });
  connect(&m_parts->icon, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            // Other activation reasons, such as opening the context menu, do nothing here.
            if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
              emit restoreRequested();
            }
          });
}

SystemTrayIcon::~SystemTrayIcon() = default;

bool SystemTrayIcon::IsAvailable() const {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIcon::Show() {
  // Without a notification area the icon stays hidden.
  if (IsAvailable()) m_parts->icon.show();
}

void SystemTrayIcon::Remove() {
  m_parts->animation.stop();
  m_parts->icon.hide();
}

void SystemTrayIcon::SetPicture(Picture picture) {
  if (picture == m_picture) return;
  m_picture = picture;
  // While the animation runs the picture is only recorded; StopAnimation then draws kNoLink rather
  // than this value.
  if (!m_parts->animation.isActive()) m_parts->icon.setIcon(PictureIcon(picture));
}

void SystemTrayIcon::StartAnimation(int milliseconds) {
  // Restarts from the first frame, so a second call begins the cycle again instead of continuing
  // it.
  m_parts->frame = 0;
  m_parts->icon.setIcon(m_parts->frames[0]);
  m_parts->animation.start(milliseconds);
}

void SystemTrayIcon::StopAnimation() {
  m_parts->animation.stop();
  m_parts->icon.setToolTip(kTip);
  m_picture = Picture::kNoLink;  // the picture the tray was made with
  m_parts->icon.setIcon(PictureIcon(m_picture));
}

bool SystemTrayIcon::IsAnimating() const {
  return m_parts->animation.isActive();
}
