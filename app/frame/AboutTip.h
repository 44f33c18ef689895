// The about text in a small tip window of its own: a title and the text's lines, shown for a
// few seconds at a point of the screen. Owned by the main window, which closes it with itself;
// a window of its own, so a short main window does not cut it off.
#pragma once

#include <QFrame>
#include <QString>

class AboutTip : public QFrame {
  Q_OBJECT

 public:
  AboutTip(const QString& title, const QString& text, QWidget* parent);
  // Shows the tip with its top left at `topLeft` (screen coordinates), moved just enough to
  // lie whole on the owner's screen, for `lifeMs`; then it closes and deletes itself.
  void ShowFor(const QPoint& topLeft, int lifeMs);
  QString Title() const { return m_title; }
  QString Text() const { return m_text; }

 private:
  QString m_title;
  QString m_text;
};
