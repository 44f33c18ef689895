/*
 * Loads a built-in SVG picture at the toolbar size and pairs it with a paler grey copy drawn pixel
 * by pixel for the disabled state.
 */
#include "app/frame/Pictures.h"

#include <QImage>
#include <QPixmap>

namespace {

// The disabled form: the picture in grey, lightened, so a grayed button reads as grayed.
QPixmap GreyedOut(const QPixmap& normal) {
  QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grey = qGray(line[x]);
      // Maps grey 0..255 onto 128..255: black becomes 128, white 128 + 127 = 255, and the alpha
      // drops to two thirds, 255 to 170.
      const int pale = 128 + grey / 2;
      line[x] = qRgba(pale, pale, pale, qAlpha(line[x]) * 2 / 3);
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace

QIcon ButtonIcon(const QString& name) {
  const QIcon drawn(QStringLiteral(":/icons/%1.svg").arg(name));
  QIcon icon;
  const QPixmap normal = drawn.pixmap(kButtonPictureSize);
  icon.addPixmap(normal, QIcon::Normal);
  icon.addPixmap(GreyedOut(normal), QIcon::Disabled);
  return icon;
}
