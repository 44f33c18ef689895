// The status bar's panes: the message pane ("Ready", and the menu prompts) that takes the
// width the others leave, the 310-pixel status line and the 380-pixel job progress bar.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;

class StatusPanes : public QObject {
  Q_OBJECT

 public:
  explicit StatusPanes(QStatusBar& bar);

  // Replaces the status line's whole text; a long text stays whole and scrolls.
  void SetStatusText(const QString& text);
  QString StatusText() const;
  QLineEdit* StatusLine() const { return m_statusLine; }
  QProgressBar* Progress() const { return m_progress; }
  // One step of the bar, never past its maximum.
  void Step();

 private:
  QLabel* m_message = nullptr;
  QLineEdit* m_statusLine = nullptr;
  QProgressBar* m_progress = nullptr;
};
