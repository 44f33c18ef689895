/*
 * Builds the IGF properties dialog and moves data between its controls and global state.
 * OnInitDialog fills the key combo boxes from the key tables and fills the cheat table from
 * g_CheatTable, one row of text cells per cheat. accept writes the rows back into g_CheatTable and
 * then stores the checkbox and key texts in the member fields. Rows travel as CheatRowText, and
 * each description's raw bytes are kept on its cell beside the shown text, so bytes that are not
 * UTF-8 survive the round trip. CreateControls runs in the constructor, before any other method
 * uses the controls.
 */
#include "app/dialogs/IGFDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

#include "app/dialogs/DialogUnits.h"
#include "app/dialogs/IgfDialogState.h"
#include "app/dialogs/IgfKeyTables.h"
#include "app/dialogs/SortedComboBox.h"
#include "cart/CheatEntry.h"

namespace {

struct Column {
  const char* heading;
  int width;
};
// Headings and pixel widths, in column order; the column indexes below follow this order. SetRow
// fills columns 1 to 4.
const Column kColumns[] = {
    {"Index", 50}, {"Description", 140}, {"Address", 80}, {"Value", 80}, {"Width", 60},
};
constexpr int kDescriptionColumn = 1;
constexpr int kAddressColumn = 2;
constexpr int kValueColumn = 3;
constexpr int kWidthColumn = 4;
// The description's bytes as kept, beside the text shown.
constexpr int kDescriptionBytesRole = Qt::UserRole;
// Key texts taken from the combo boxes are cut to this many characters in DoDataExchange.
constexpr int kKeyTextChars = 255;

QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  return item;
}

// Invalid UTF-8 is shown with replacement characters. The exact bytes travel separately under
// kDescriptionBytesRole.
QString Text(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

template <typename Table>
QStringList Names(const Table& table) {
  QStringList names;
  for (const auto& row : table)
    names << QLatin1String(row.name);
  return names;
}

}  // namespace

CIGFDialog::CIGFDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Properties"));
  CreateControls();
}

void CIGFDialog::CreateControls() {
  // Sizes come from the dialog's current font. The fixed size keeps the absolutely placed controls
  // from being crowded by a resize.
  const DialogUnits du(font());
  setFixedSize(du.Size(305, 195));
  auto place = [&](QWidget* widget, const char* name, QRect at) {
    widget->setParent(this);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(du.Rect(at.x(), at.y(), at.width(), at.height()));
  };
  // With autoDefault off, a focused button does not take Enter. Only OK, made default below,
  // answers Enter.
  auto button = [&](const char* text, const char* name, QRect at, void (CIGFDialog::*slot)()) {
    auto* b = new QPushButton(QLatin1String(text));
    place(b, name, at);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  // In the order of the dialog's controls, which is also the order of the tab key.
  button("OK", "ok", {97, 166, 40, 16}, &CIGFDialog::accept)->setDefault(true);
  button("Cancel", "cancel", {156, 166, 39, 16}, &CIGFDialog::reject);
  m_igfFunction = new QCheckBox(QStringLiteral("IGF Function"));
  place(m_igfFunction, "igfFunction", {7, 14, 81, 11});
  // The table starts with no rows and one column per kColumns entry; SetRows sets the row count
  // later.
  m_listCheats = new QTableWidget(0, static_cast<int>(std::size(kColumns)));
  place(m_listCheats, "cheatList", {7, 52, 291, 79});
  button("Import", "import", {33, 140, 39, 17}, &CIGFDialog::OnImport);
  place(new QLabel(QStringLiteral("Reset:")), "resetLabel", {21, 32, 24, 12});
  place(new QLabel(QStringLiteral("IGF:")), "igfLabel", {171, 33, 17, 8});
  m_igfKeys = MakeSortedComboBox("igfKeys");
  place(m_igfKeys, "igfKeys", {195, 30, 81, 12});
  m_resetKeys = MakeSortedComboBox("resetKeys");
  place(m_resetKeys, "resetKeys", {49, 30, 83, 12});
  button("New", "new", {80, 140, 39, 17}, &CIGFDialog::OnNew);
  button("Edit", "edit", {225, 140, 39, 17}, &CIGFDialog::OnEdit);
  button("Export", "export", {127, 140, 39, 17}, &CIGFDialog::OnExport);
  button("Del", "del", {176, 140, 39, 17}, &CIGFDialog::OnDel);

  QStringList headings;
  for (const Column& c : kColumns)
    headings << QLatin1String(c.heading);
  m_listCheats->setHorizontalHeaderLabels(headings);
  for (int c = 0; c < m_listCheats->columnCount(); ++c)
    m_listCheats->setColumnWidth(c, kColumns[c].width);
  m_listCheats->verticalHeader()->hide();
  m_listCheats->setShowGrid(true);
  m_listCheats->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_listCheats->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Cells cannot be edited in place in the table.
  m_listCheats->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void CIGFDialog::OnInitDialog() {
  FillSorted(*m_resetKeys, Names(g_ResetKeyTable));
  FillSorted(*m_igfKeys, Names(g_IgfKeyTable));
  // The member fields go into the controls first. After that, a name found for the reset or IGF
  // key mask replaces that combo's text.
  DoDataExchange(false);
  m_igfFunction->setEnabled(!g_bEditingCommitted);
  if (const char* name = ResetKeyName(g_IgfKeyMasks.reset)) {
    SetComboText(*m_resetKeys, QLatin1String(name));
  }
  if (const char* name = IgfKeyName(g_IgfKeyMasks.igf1)) {
    SetComboText(*m_igfKeys, QLatin1String(name));
  }
  std::vector<CheatRowText> rows;
  // The loop also stops at kCheatTableRows, so a larger g_nCheatCount never reads a row beyond
  // that limit.
  rows.reserve(g_nCheatCount);
  for (std::uint32_t i = 0; i < g_nCheatCount && i < kCheatTableRows; ++i)
    rows.push_back(RowOfCheatEntry(g_CheatTable[i]));
  SetRows(rows);
}

void CIGFDialog::accept() {
  // Entries caps the count at kCheatTableRows. The count stored is that of the entries copied, so
  // rows beyond the cap are dropped.
  const std::vector<CheatEntry> entries = Entries();
  std::copy(entries.begin(), entries.end(), g_CheatTable.begin());
  g_nCheatCount = static_cast<std::uint32_t>(entries.size());
  // The controls are read into the members before QDialog::accept ends the dialog.
  DoDataExchange(true);
  QDialog::accept();
}

// When save is true, the controls are copied into the members, with key texts cut to 255
// characters. When it is false, the members are copied into the controls.
void CIGFDialog::DoDataExchange(bool save) {
  if (save) {
    m_bIgfFunction = m_igfFunction->isChecked();
    m_strResetKeys = m_resetKeys->currentText().left(kKeyTextChars);
    m_strIgfKeys = m_igfKeys->currentText().left(kKeyTextChars);
    return;
  }
  m_igfFunction->setChecked(m_bIgfFunction);
  SetComboText(*m_resetKeys, m_strResetKeys);
  SetComboText(*m_igfKeys, m_strIgfKeys);
}

std::vector<CheatRowText> CIGFDialog::Rows() const {
  std::vector<CheatRowText> rows;
  for (int r = 0; r < m_listCheats->rowCount(); ++r)
    rows.push_back(RowAt(r));
  return rows;
}

// Each row is converted by CheatEntryOfRow, which parses its texts. A blank or non-hex cell gives
// 0.
std::vector<CheatEntry> CIGFDialog::Entries() const {
  std::vector<CheatEntry> entries;
  const int count = std::min(m_listCheats->rowCount(), static_cast<int>(kCheatTableRows));
  for (int r = 0; r < count; ++r)
    entries.push_back(CheatEntryOfRow(RowAt(r)));
  return entries;
}

void CIGFDialog::SetRows(const std::vector<CheatRowText>& rows) {
  // Repainting stays off while the table is rebuilt. clearContents deletes the old items before
  // the new row count is set.
  m_listCheats->setUpdatesEnabled(false);
  m_listCheats->clearContents();
  m_listCheats->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    SetRow(static_cast<int>(r), rows[r]);
  m_listCheats->setUpdatesEnabled(true);
}

void CIGFDialog::SetRow(int row, const CheatRowText& texts) {
  // The shown text is decoded from the bytes, and the bytes themselves are stored on the same
  // item. RowAt reads back the stored bytes.
  QTableWidgetItem* description = Cell(Text(texts.description));
  description->setData(kDescriptionBytesRole, QByteArray::fromStdString(texts.description));
  m_listCheats->setItem(row, kDescriptionColumn, description);
  m_listCheats->setItem(row, kAddressColumn, Cell(Text(texts.address)));
  m_listCheats->setItem(row, kValueColumn, Cell(Text(texts.value)));
  m_listCheats->setItem(row, kWidthColumn, Cell(Text(texts.width)));
}

CheatRowText CIGFDialog::RowAt(int row) const {
  auto text = [&](int column) {
    const QTableWidgetItem* item = m_listCheats->item(row, column);
    // A cell that has no item reads as empty text.
    return item ? item->text().toStdString() : std::string();
  };
  const QTableWidgetItem* description = m_listCheats->item(row, kDescriptionColumn);
  // The description comes from the stored bytes rather than the item text, so non-UTF-8 bytes
  // return unchanged.
  return {description ? description->data(kDescriptionBytesRole).toByteArray().toStdString()
                      : std::string(),
          text(kAddressColumn), text(kValueColumn), text(kWidthColumn)};
}

// Returns the smallest selected row index, or -1 when nothing is selected. Selection order does
// not matter: rows 5 and 2 give 2.
int CIGFDialog::TopmostSelectedRow() const {
  int top = -1;
  for (const QModelIndex& index : m_listCheats->selectionModel()->selectedRows()) {
    if (top < 0 || index.row() < top) top = index.row();
  }
  return top;
}
