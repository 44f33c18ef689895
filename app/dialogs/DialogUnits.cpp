/*
 * Turns dialog-unit coordinates into pixels. The two scale factors are measured once from the font
 * in the constructor.
 */
#include "app/dialogs/DialogUnits.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

const QString kAverageSample =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetricsF metrics(font);
  // The average advance of the 52 letters, quartered. For example, a 7-pixel average gives 1.75
  // pixels per unit.
  m_x = metrics.horizontalAdvance(kAverageSample) / kAverageSample.size() / 4.0;
  m_y = metrics.height() / 8.0;
}

// Position and size are rounded separately, so the right edge can be a pixel off from the rounded
// scaled x + width.
QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  return QRect(
      QPoint(static_cast<int>(std::lround(x * m_x)), static_cast<int>(std::lround(y * m_y))),
      Size(width, height));
}

QSize DialogUnits::Size(int width, int height) const {
  return QSize(static_cast<int>(std::lround(width * m_x)),
               static_cast<int>(std::lround(height * m_y)));
}
