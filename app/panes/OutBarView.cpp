/*
 * Fills the bar with its two icon items and turns clicks into itemChosen with the item's row;
 * KindOfItem maps an item's text back to a list kind, which MarkKind uses to select the matching
 * row.
 */
#include "app/panes/OutBarView.h"

#include <QIcon>

OutBarView::OutBarView(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::IconMode);
  setFlow(QListView::TopToBottom);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setWrapping(false);
  setIconSize(QSize(32, 32));
  setSpacing(8);
  addItem(
      new QListWidgetItem(QIcon(QStringLiteral(":/icons/games.svg")), QStringLiteral("GBA Games")));
  addItem(new QListWidgetItem(QIcon(QStringLiteral(":/icons/folder.svg")),
                              QStringLiteral("File Folder")));
  QPalette colours = palette();
  colours.setColor(QPalette::Text, QColor(255, 0, 0));
  setPalette(colours);
  connect(this, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { emit itemChosen(row(item)); });
}

void OutBarView::MarkKind(int kind) {
  for (int index = 0; index < count(); ++index) {
    // The kind comes from the text, not the row, so the order of the items does not matter here.
    if (KindOfItem(index, kBarId, item(index)->text()) == kind) setCurrentRow(index);
  }
}

int OutBarView::KindOfItem(int index, int controlId, const QString& text) {
  // A negative index or any other control names no kind.
  if (index < 0 || controlId != kBarId) return -1;
  if (text == QLatin1String("GBA Games")) return 0;
  if (text == QLatin1String("File Folder")) return 1;
  return -1;
}
