// The about text in a small tip window inside the main window: a title and the text's lines,
// shown for a few seconds at a place given in the window's coordinates. A child of the
// window, so it goes wherever the window goes (no free-floating window is needed).
#pragma once

#include <QFrame>
#include <QString>

class AboutTip : public QFrame {
  Q_OBJECT

 public:
  AboutTip(const QString& title, const QString& text, QWidget* parent);
  // Shows the tip with its top left at `topLeft` (parent coordinates) for `lifeMs`, then
  // closes and deletes itself.
  void ShowFor(const QPoint& topLeft, int lifeMs);
  QString Title() const { return m_title; }
  QString Text() const { return m_text; }

 private:
  QString m_title;
  QString m_text;
};
