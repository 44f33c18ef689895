// The column-state record: its byte layout, its round trip through the list and the settings,
// and records that are ignored or refused whole.
#include <QtTest>

#include "app/listex/ColumnState.h"
#include "tests/app/ListExFixture.h"

using namespace listex_test;

namespace {

std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Reads four bytes at the given offset as a little-endian 32-bit value.
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  // Writes v as four little-endian bytes, with negatives in two's complement.
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// Six columns 60, 61, ... pixels wide, column 2 hidden, column 4 moved to the front, sort -2.
void MakeSix(CListViewEx& list) {
  Fill(list, {"A", "B", "C", "D", "E", "F"}, 2);
  for (int c = 0; c < 6; ++c)
    list.SetColumnWidth(c, 60 + c);
  list.SetColumnHideable(2, true);
  list.SetColumnHideable(3, true);
  list.ShowColumn(2, false);
  // Logical column 4 is placed first in the header.
  list.SetColumnOrderArray({4, 0, 1, 2, 3, 5});
  list.SetSortColumn(-2);
}

// Compares the encoded record, the header's logical order and its section count in one check. The
// defaulted == compares all three.
struct Snapshot {
  std::vector<std::uint8_t> state;
  std::vector<int> header;
  int physical;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const CListViewEx& list) {
  return Snapshot{list.GetColumnState(), HeaderLogicalOrder(list), list.header()->count()};
}

}  // namespace

class ListExStateTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    // The names and test mode keep the settings this suite writes apart from ordinary ones.
    QCoreApplication::setOrganizationName("NewQuarnTest");
    QCoreApplication::setApplicationName("listex_state");
    QStandardPaths::setTestModeEnabled(true);
  }

  void sixColumnRecordLayout() {
    CListViewEx list;
    MakeSix(list);
    const std::vector<std::uint8_t> rec = list.GetColumnState();
    // The layout is an 8-byte head (column count, then sort column) plus 9 bytes per column: 8 + 6
    // × 9 = 62.
    QCOMPARE(rec.size(), std::size_t(62));
    QCOMPARE(U32At(rec, 0), 6u);
    QCOMPARE(static_cast<std::int32_t>(U32At(rec, 4)), -2);
    const std::uint8_t visible[] = {1, 1, 0, 1, 1, 1};
    // Each column stores its header position. With order {4,0,1,2,3,5}, column 0 sits at 1 and
    // column 4 at 0. Hidden column 2 still keeps its width of 62 and its place.
    const int order[] = {1, 2, 3, 4, 0, 5};
    for (std::size_t c = 0; c < 6; ++c) {
      QCOMPARE(rec[8 + 9 * c], visible[c]);
      QCOMPARE(static_cast<int>(U32At(rec, 9 + 9 * c)), 60 + static_cast<int>(c));
      QCOMPARE(static_cast<int>(U32At(rec, 13 + 9 * c)), order[c]);
    }
  }

  void codecRoundTrip() {
    listex::ColumnStateRecord record;
    record.sortColumn = 3;
    record.columns = {{1, 100, 2}, {0, 55, 0}, {1, -1, 1}};
    const auto bytes = listex::EncodeColumnState(record);
    // Three columns give 8 + 3 × 9 = 35 bytes. A width of -1 and a visible byte of 0 survive the
    // round trip.
    QCOMPARE(bytes.size(), std::size_t(35));
    const auto back = listex::DecodeColumnState(bytes.data(), bytes.size(), 3);
    QVERIFY(back.has_value());
    QCOMPARE(back->sortColumn, 3);
    QCOMPARE(back->columns[1].visible, std::uint8_t(0));
    QCOMPARE(back->columns[2].width, -1);
    QCOMPARE(back->columns[0].order, 2);
  }

  void restoreOntoFreshList() {
    CListViewEx saved;
    MakeSix(saved);
    const auto rec = saved.GetColumnState();
    CListViewEx list;
    Fill(list, {"A", "B", "C", "D", "E", "F"}, 2);
    // The restore can only hide columns marked hideable, so the target is set up like the source.
    list.SetColumnHideable(2, true);
    list.SetColumnHideable(3, true);
    QVERIFY(list.SetColumnState(rec.data(), rec.size()));
    QVERIFY(Take(list) == Take(saved));
    QCOMPARE(list.GetSortColumn(), -2);
    // Moving and hiding columns leaves cell texts under their logical column.
    QCOMPARE(list.GetItemText(1, 2), std::string("r1c2"));
  }

  void badRecords_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("answer");
    // Size faults and a wrong count return true yet change nothing. Out-of-range or repeated
    // values return false. Either way the list must stay as it was.
    QTest::newRow("short") << "short" << true;
    QTest::newRow("long") << "long" << true;
    QTest::newRow("count") << "count" << true;
    QTest::newRow("sort too big") << "sort" << false;
    QTest::newRow("order too big") << "order" << false;
    QTest::newRow("negative order") << "negative" << false;
    QTest::newRow("repeated order") << "repeat" << false;
  }
  void badRecords() {
    QFETCH(QString, fault);
    QFETCH(bool, answer);
    CListViewEx source;
    Fill(source, {"A", "B", "C", "D", "E", "F"}, 1);
    for (int c = 1; c < 6; ++c)
      source.SetColumnHideable(c, true);
    source.ShowColumn(1, false);
    source.ShowColumn(3, false);
    source.SetColumnWidth(0, 99);
    source.SetColumnOrderArray({5, 4, 3, 2, 1, 0});
    source.SetSortColumn(4);
    std::vector<std::uint8_t> rec = source.GetColumnState();
    if (fault == "short") rec.pop_back();
    if (fault == "long") rec.push_back(0);
    if (fault == "count") PutI32(rec, 0, 5);
    // -7 is beyond the six columns in either direction.
    if (fault == "sort") PutI32(rec, 4, -7);
    // The last column's order field sits at 13 + 9 × 5 = 58, the record's final four bytes.
    if (fault == "order") PutI32(rec, 13 + 9 * 5, 6);  // the last column's order
    if (fault == "negative") PutI32(rec, 13 + 9 * 5, -1);
    // The source order puts column 4 at position 1, so writing 1 for column 5 repeats it.
    if (fault == "repeat") PutI32(rec, 13 + 9 * 5, 1);  // order 1 twice

    CListViewEx list;
    Fill(list, {"A", "B", "C", "D", "E", "F"}, 1);
    for (int c = 1; c < 6; ++c)
      list.SetColumnHideable(c, true);
    list.SetSortColumn(1);
    const Snapshot before = Take(list);
    QCOMPARE(list.SetColumnState(rec.data(), rec.size()), answer);
    QVERIFY(Take(list) == before);
  }

  void settingsRoundTrip() {
    CListViewEx saved;
    MakeSix(saved);
    // The record is stored under the section "Lists" and the key "Cart".
    QVERIFY(saved.SaveColumnState("Lists", "Cart"));
    CListViewEx list;
    QVERIFY(!list.RestoreColumnState("Lists", "Cart"));  // no columns yet
    Fill(list, {"A", "B", "C", "D", "E", "F"}, 0);
    list.SetColumnHideable(2, true);
    list.SetColumnHideable(3, true);
    // A key that was never saved restores nothing.
    QVERIFY(!list.RestoreColumnState("Lists", "Missing"));
    QVERIFY(list.RestoreColumnState("Lists", "Cart"));
    QVERIFY(Take(list) == Take(saved));
  }
};

QTEST_MAIN(ListExStateTest)
#include "listex_state.moc"
