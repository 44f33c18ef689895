#pragma once
// The extended list as a control in a dialog or any other window.
#include "app/listex/ListExWidget.h"

class CListCtrlEx : public listex::ListExWidget {
  Q_OBJECT
 public:
  explicit CListCtrlEx(QWidget* parent = nullptr) : listex::ListExWidget(parent) {}
};
