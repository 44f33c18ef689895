// The four panes: the PC file list follows the folder tree, the outlook bar switches the
// cart list, the two rows share one column boundary.
#include <QFileSystemModel>
#include <QLabel>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "app/cartview/NewQuarnView.h"
#include "app/frame/ClientPanes.h"
#include "app/panes/ExplorerTree.h"
#include "app/panes/ExplorerView.h"
#include "app/panes/OutBarView.h"
#include "tests/app/WindowFixture.h"

// Each test except barNotifications builds its own WindowFixture, so no window or pane state
// carries over from one test to the next.
class FramePanesTest : public QObject {
  Q_OBJECT

 private slots:
  void theFileListFollowsTheTree() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    // A folder of its own inside the temporary one: its parent holds nothing else, so the
    // tree's current folder stays put while the folders above it are still being read
    // (the temporary folder may sit beside the home folder).
    QTemporaryDir base;
    const QString folder = base.filePath("pick");
    QVERIFY(QDir().mkdir(folder));
    // Opening for writing creates the file empty; it is the folder's only entry, so the list must
    // end with exactly one row.
    QFile(folder + "/game.gba").open(QIODevice::WriteOnly);
    ClientPanes& panes = fx.frame->Panes();
    panes.Tree()->SelectFolder(folder);
    QVERIFY(WindowFixture::RunUntil([&] { return panes.FileList()->ShownFolder() == folder; }, 5000));
    QFileSystemModel* model = panes.FileList()->FileModel();
    // QFileSystemModel reads a folder's entries in the background, so the row count is polled
    // instead of checked at once.
    QVERIFY(WindowFixture::RunUntil(
        [&] { return model->rowCount(panes.FileList()->rootIndex()) == 1; }, 5000));
    QCOMPARE(model->fileName(model->index(0, 0, panes.FileList()->rootIndex())),
             QStringLiteral("game.gba"));
  }

  void theOutlookBarSwitchesTheCartList() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    OutBarView* bar = fx.frame->Panes().OutlookBar();
    QCOMPARE(bar->count(), 2);
    QCOMPARE(g_pCartView, fx.frame->CartView());
    QCOMPARE(g_pCartView->ShownKind(), 0);
    // Clicks go to the viewport at the centre of the item's rectangle, which is given in viewport
    // coordinates.
    const QRect second = bar->visualItemRect(bar->item(1));
    QTest::mouseClick(bar->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(g_pCartView->ShownKind(), 1);
    const QRect first = bar->visualItemRect(bar->item(0));
    QTest::mouseClick(bar->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(g_pCartView->ShownKind(), 0);
  }

  void barNotifications_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    // A kind comes back only for index 0 or 1, control 101 and the matching text; any mismatch,
    // such as "Saves" at index 1, gives -1.
    QTest::newRow("games") << 0 << 101 << "GBA Games" << 0;
    QTest::newRow("files") << 1 << 101 << "File Folder" << 1;
    QTest::newRow("no item") << -1 << 101 << "File Folder" << -1;
    QTest::newRow("other control") << 1 << 102 << "File Folder" << -1;
    QTest::newRow("other text") << 1 << 101 << "Saves" << -1;
  }
  void barNotifications() {
    QFETCH(int, index);
    QFETCH(int, control);
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(OutBarView::KindOfItem(index, control, text), kind);
  }

  void theTreeSitsBelowItsCaption() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    // Detached from the panes, the tree becomes a window of its own sized 200 by 300; the
    // unique_ptr deletes it when the test ends.
    std::unique_ptr<CGUI_ExplorerTree> tree(fx.frame->Panes().Tree());
    tree->setParent(nullptr);
    tree->resize(200, 300);
    tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
    QCOMPARE(tree->Caption()->text(), QStringLiteral("Folder List"));
    QCOMPARE(tree->Caption()->height(), 19);
    // The tree control fills what the 19-high caption leaves: 300 - 19 = 281.
    QCOMPARE(tree->GetTreeCtrl()->geometry(), QRect(0, 19, 200, 281));
  }

  void theRowsShareOneColumnBoundary() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    fx.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(fx.frame));
    ClientPanes& panes = fx.frame->Panes();
    QSplitter* top = panes.TopRow();
    QSplitter* bottom = panes.BottomRow();
    // Both rows get parts that add up to the top row's current total, so only the boundary moves.
    const int total = top->sizes()[0] + top->sizes()[1];
    top->setSizes({300, total - 300});
    // QSplitter emits splitterMoved only for a user drag, not for setSizes, so the signal is sent
    // by hand on handle 1 to drive the link.
    emit top->splitterMoved(300, 1);
    QCOMPARE(bottom->sizes()[0], top->sizes()[0]);
    // Moving the bottom row to 150 must bring the top row back from 300, which shows the link
    // works both ways.
    bottom->setSizes({150, total - 150});
    emit bottom->splitterMoved(150, 1);
    QCOMPARE(top->sizes()[0], bottom->sizes()[0]);
  }
};

QTEST_MAIN(FramePanesTest)
#include "frame_panes.moc"
