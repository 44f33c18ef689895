/*
 * Creates and fills the editable sorted boxes; FillSorted leaves no item selected, so SetComboText
 * decides what the field shows.
 */
#include "app/dialogs/SortedComboBox.h"

QComboBox* MakeSortedComboBox(const char* objectName) {
  auto* box = new QComboBox;
  box->setObjectName(QLatin1String(objectName));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

void FillSorted(QComboBox& box, QStringList items) {
  items.sort();
  box.clear();
  box.addItems(items);
  box.setCurrentIndex(-1);
}

void SetComboText(QComboBox& box, const QString& text) {
  // When findText finds nothing it returns -1, which clears the selection; setEditText still shows
  // the text.
  box.setCurrentIndex(box.findText(text));
  box.setEditText(text);
}
