#include "app/frame/AboutTip.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The tip's look: spacing between title and text, background and text colours.
constexpr int kTitleSpacing = 20;
const QColor kBackground(255, 255, 233);
const QColor kTextColour(100, 100, 255);

}  // namespace

AboutTip::AboutTip(const QString& title, const QString& text, QWidget* parent)
    : QFrame(parent), m_title(title), m_text(text) {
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
  move(topLeft);
  raise();
  show();
  QTimer::singleShot(lifeMs, this, &QWidget::close);
}
