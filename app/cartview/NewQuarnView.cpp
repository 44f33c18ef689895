#include "app/cartview/NewQuarnView.h"

CNewQuarnView* g_pCartView = nullptr;

CNewQuarnView::CNewQuarnView(QWidget* parent) : CListViewEx(parent) {
  g_pCartView = this;
}

CNewQuarnView::~CNewQuarnView() {
  if (g_pCartView == this) g_pCartView = nullptr;
}

void CNewQuarnView::ShowList(int kind) {
  m_nShownKind = kind;
}

std::vector<std::string> CNewQuarnView::GetSelectedNames() const {
  return {};
}

std::vector<std::string> CNewQuarnView::GetCheckedNames() const {
  return {};
}

int CNewQuarnView::SelectByName(const std::string&) {
  return 0;
}
