#pragma once
// The window side of the extended list: a QTreeView in report form over a model that the list
// core drives. Owner-drawn lists (LVS_OWNERDRAWFIXED) paint whole rows here, with the state
// icon, small icon and label placed as the core's cell geometry says, and answer hit tests
// from that geometry; other lists are painted by the delegate. Both erase the background so
// that the sorted column's tint runs below the last row.
#include <QPixmap>
#include <QTreeView>
#include <vector>

#include "app/listex/CListExCore.h"

class QMenu;

namespace listex {

class ListExModel;
class ListExDelegate;

using ImageList = std::vector<QPixmap>;

class ListExWidget : public QTreeView, public CListExCore, protected ListControl {
  Q_OBJECT
 public:
  explicit ListExWidget(QWidget* parent = nullptr);
  ~ListExWidget() override;

  ListExModel* Model() const { return m_model; }

  // Image lists: small icons and state icons (check boxes); index 0 of an item's image or
  // state image means none.
  void SetImageList(const ImageList& images, int kind);
  const ImageList& GetImageList(int kind) const;
  void SetBkColor(const QColor& color);
  QColor GetBkColor() const;

  // Geometry in viewport coordinates; columns are physical.
  bool GetRowBounds(int row, ListRect& out) const;
  bool GetSubItemRect(int row, int p, int area, ListRect& out) const;
  bool GetCellRect(int row, int p, int area, ListRect& out) const;
  bool GetStateIconRect(int row, ListRect& out);
  int HitTest(const QPoint& point, unsigned* flags);

  // Column state through the program's settings.
  bool SaveColumnState(const QString& section, const QString& entry) const;
  bool RestoreColumnState(const QString& section, const QString& entry);

  // The column menu of the header: false (and no items) when no column is hideable.
  bool BuildColumnMenu(QMenu& menu) const;

  // Mouse and keyboard handling, also reachable from tests and derived views.
  bool OnLButtonDown(const QPoint& point);    // true when it toggled check boxes
  bool OnLButtonDblClk(const QPoint& point);  // likewise
  void UpdateHotItem(const QPoint& point);
  void OnDividerDoubleClick(int headerItem);
  void SizeColumnsToContents();
  int StringWidth(const std::string& text) const;

  QVariant CellData(int row, int p, int role) const;
  QVariant HeaderData(int p, int role) const;
  int RowHeight() const;

 signals:
  // A header click, with the logical column clicked, after the sort column has moved.
  void columnClicked(int column);

 protected:
  // Drawing of one row's parts; derived lists may replace them.
  virtual void DrawSmallIcon(QPainter& dc, const ListItem& item, const ListRect& rect);
  virtual void DrawStateIcon(QPainter& dc, const ListItem& item, const ListRect& rect);
  virtual void DrawSubItemText(QPainter& dc, const ListItem& item, int format,
                               const ListRect& rect);
  // The header's context menu; the cart list puts its own menu here.
  virtual void OnContextMenu(const QPoint& globalPos);

  void DrawItem(QPainter& dc, int row);
  int FitTextWidth(const std::string& text, int width) const;

  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

  // ListControl
  void BeginInsertColumn(int physical) override;
  void EndInsertColumn(int physical, int width) override;
  void BeginRemoveColumn(int physical) override;
  void EndRemoveColumn() override;
  int PhysicalColumnWidth(int physical) const override;
  void SetPhysicalColumnWidth(int physical, int width) override;
  int HeaderOrderOf(int physical) const override;
  int HeaderIndexAt(int order) const override;
  void SetHeaderOrder(const std::vector<int>& physicalInOrder) override;
  void HeaderChanged() override;
  void SetSortIndicator(int physical, int direction) override;
  void BeginInsertRow(int row) override;
  void EndInsertRow() override;
  void BeginRemoveRows(int first, int last) override;
  void EndRemoveRows() override;
  void BeginReorderRows() override;
  void EndReorderRows(const std::vector<int>& newToOld) override;
  void RowChanged(int row) override;
  void InvalidateAll() override;
  void ExtendedStyleChanged() override;
  bool IsRowSelected(int row) const override;
  void SetRowSelected(int row, bool selected) override;
  int FocusedRow() const override;
  void SetFocusedRow(int row) override;
  bool HasFocus() const override;
  Rgb BackgroundColor() const override;

 private:
  void OnSectionClicked(int p);
  void OnSectionMoved(int p, int oldOrder, int newOrder);
  void OnSysColorChange();
  void ToggleCheck(int row);
  void ApplyCursor();
  void MakeDefaultStateImages();
  int StateAreaWidth() const;
  int SmallIconWidth() const;
  int FirstDisplayedWidth() const;
  int LabelOffset(int headerItem) const;
  int WidestText(int column) const;
  int DefaultAutosizeWidth(int p, bool useHeader) const;
  int FirstSelectedRow() const;
  QColor HotColor() const;

  ListExModel* m_model = nullptr;
  ListExDelegate* m_delegate = nullptr;
  ImageList m_smallImages;
  ImageList m_stateImages;
  bool m_bOwnStateImages = false;
  bool m_bSyncingHeader = false;
};

}  // namespace listex
