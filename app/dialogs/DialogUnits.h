// Dialog layouts given in dialog units: a quarter of the font's average character width
// across, an eighth of its height down, so a dialog keeps its proportions with any font.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  QRect Rect(int x, int y, int width, int height) const;
  QSize Size(int width, int height) const;

 private:
  double m_x;  // pixels per horizontal unit
  double m_y;  // pixels per vertical unit
};
