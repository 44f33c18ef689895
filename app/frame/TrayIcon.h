// The notification-area icon as the window uses it: the link's state as its picture, an
// animation while a job runs, and the "Restore" / "Exit" menu. Many Linux desktops have no
// notification area; the window then stays on screen (see CMainFrame::HideToTray).
#pragma once

#include <QObject>

#include <memory>

class QAction;

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  enum class Picture { kLink, kNoLink };

  ~TrayIcon() override = default;

  virtual bool IsAvailable() const = 0;
  virtual void Show() = 0;
  // Takes the icon out of the notification area.
  virtual void Remove() = 0;
  // Setting the picture already shown changes nothing.
  virtual void SetPicture(Picture picture) = 0;
  virtual Picture CurrentPicture() const = 0;
  // Cycles the four busy pictures, one every `milliseconds`.
  virtual void StartAnimation(int milliseconds) = 0;
  // Ends the animation: the tip and the picture the tray was made with come back.
  virtual void StopAnimation() = 0;
  virtual bool IsAnimating() const = 0;

 signals:
  // A double click (or the single click of a tray that sends no double click).
  void restoreRequested();
};

// The system's tray icon with the window's tray menu (its "Restore" item the default).
class SystemTrayIcon : public TrayIcon {
  Q_OBJECT

 public:
  SystemTrayIcon(QAction* restore, QAction* exit, QObject* parent);
  ~SystemTrayIcon() override;

  bool IsAvailable() const override;
  void Show() override;
  void Remove() override;
  void SetPicture(Picture picture) override;
  Picture CurrentPicture() const override { return m_picture; }
  void StartAnimation(int milliseconds) override;
  void StopAnimation() override;
  bool IsAnimating() const override;

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
  Picture m_picture = Picture::kNoLink;
};
