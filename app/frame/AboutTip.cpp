#include "app/frame/AboutTip.h"

#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The tip's look: spacing between title and text, background and text colours.
constexpr int kTitleSpacing = 20;
const QColor kBackground(255, 255, 233);
const QColor kTextColour(100, 100, 255);

// The top left that puts a rectangle of `size` at `wanted`, moved just enough to lie inside
// `screen` (its left or top edge when it cannot fit).
QPoint OnScreen(QPoint wanted, const QSize& size, const QRect& screen) {
  wanted.setX(std::max(screen.left(), std::min(wanted.x(), screen.right() + 1 - size.width())));
  wanted.setY(std::max(screen.top(), std::min(wanted.y(), screen.bottom() + 1 - size.height())));
  return wanted;
}

}  // namespace

AboutTip::AboutTip(const QString& title, const QString& text, QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint), m_title(title), m_text(text) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kBackground);
  colours.setColor(QPalette::WindowText, kTextColour);
  setPalette(colours);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(kTitleSpacing);
  auto* heading = new QLabel(title, this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  layout->addWidget(new QLabel(text, this));
  adjustSize();
}

void AboutTip::ShowFor(const QPoint& topLeft, int lifeMs) {
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
  move(screen ? OnScreen(topLeft, size(), screen->availableGeometry()) : topLeft);
  raise();
  show();
  QTimer::singleShot(lifeMs, this, &QWidget::close);
}
