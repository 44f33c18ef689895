#pragma once
// The extended list as the document view of a frame (the cart list builds on it).
#include "app/listex/ListExWidget.h"

class CListViewEx : public listex::ListExWidget {
  Q_OBJECT
 public:
  explicit CListViewEx(QWidget* parent = nullptr) : listex::ListExWidget(parent) {}
};
