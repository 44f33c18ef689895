// The outlook bar of the lower left pane: two items, "GBA Games" and "File Folder", that
// switch the cart list between the games and the other files.
#pragma once

#include <QListWidget>

class OutBarView : public QListWidget {
  Q_OBJECT

 public:
  // The bar's control identifier, which its notifications carry.
  static constexpr int kBarId = 101;

  explicit OutBarView(QWidget* parent = nullptr);

  // An item was chosen: the list kind it names (0 games, 1 other files) or -1, from the
  // item's text.
  static int KindOfItem(int index, int controlId, const QString& text);
  // Marks the item that names list `kind` as the bar's current one.
  void MarkKind(int kind);

 signals:
  // The user chose item `index` of the bar.
  void itemChosen(int index);
};
