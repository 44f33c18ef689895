// The main window's command surface: menus and keys against the command table, the check
// marks of the options, and every command's state in each menu mode.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QToolBar>
#include <QtTest>

#include "app/frame/ClientPanes.h"
#include "app/frame/CommandIds.h"
#include "app/frame/CommandTable.h"
#include "link/OptionFlags.h"
#include "tests/app/WindowFixture.h"

namespace {

// The texts of a menu's items, a submenu as "title>" followed by its items, "-" for a
// separator.
QStringList Items(const QMenu* menu) {
  // A submenu appears as its title plus ">", with its items flattened right after it. There is no
  // end marker, so items following a submenu are listed the same way as its own.
  QStringList items;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      items << "-";
    } else if (action->menu() != nullptr) {
      items << action->text() + ">";
      items += Items(action->menu());
    } else {
      // Only a trailing tab is removed. A tab followed by a key hint stays, so "&Add...\tCtrl+A"
      // is compared whole.
      items << action->text().chopped(action->text().endsWith(u'\t') ? 1 : 0);
    }
  }
  return items;
}

// Titles are matched exactly, mnemonic ampersand included, and the first match wins. Returns null
// when no title matches.
QMenu* MenuNamed(QMenuBar* bar, const QString& title) {
  for (QAction* action : bar->actions()) {
    if (action->text() == title) return action->menu();
  }
  return nullptr;
}

}  // namespace

class FrameCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void menusHoldTheItemsInOrder() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    QMenuBar* bar = fx.frame->menuBar();
    QStringList titles;
    for (QAction* action : bar->actions())
      titles << action->text();
    // Action texts keep their ampersands, so "&File" and "Tools" differ only in how they were
    // written.
    QCOMPARE(titles, (QStringList{"&File", "&Game", "&File Folder", "Tools", "Options", "&Help"}));
    QCOMPARE(Items(MenuNamed(bar, "&File")),
             (QStringList{"&Add...\tCtrl+A", "&Delete\tCtrl+D", "Update All", "Change Name...(F2)",
                          "Original Cart>", "32Mb", "64Mb", "128Mb", "256Mb", "-", "E&xit"}));
    QCOMPARE(
        Items(MenuNamed(bar, "&Game")),
        (QStringList{"&BackUp Game...\tCtrl+B", "-", "Backup Sa&ve...", "&Update Save...\tCtrl+C",
                     "&Delete Save\tCtrl+V", "-", "Save Size...(F3)"}));
    QCOMPARE(Items(MenuNamed(bar, "&File Folder")), QStringList{"Backup"});
    QCOMPARE(Items(MenuNamed(bar, "Tools")),
             (QStringList{"Refresh", "Format...", "Update Loader", "Reset GBA", "-",
                          "Update Linker Logo...", "Update Logo...", "Restore System"}));
    QCOMPARE(Items(MenuNamed(bar, "Options")),
             (QStringList{"Run at startup", "Default Dir...", "IGF", "Speed Mode>", "Full",
                          "Compatibilty", "Auto Backup Save"}));
    QCOMPARE(Items(MenuNamed(bar, "&Help")), (QStringList{"Quarn information", "&About Quarn..."}));
  }

  // Each table row must give an action whose data is the id and whose status tip is the prompt. A
  // null prompt gives an empty tip.
  void everyActionCarriesItsIdPromptAndKeys() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    for (const CommandRow& row : CommandTable()) {
      QAction* action = fx.frame->Action(row.id);
      QVERIFY2(action != nullptr, QByteArray::number(row.id));
      QCOMPARE(action->data().toInt(), row.id);
      QCOMPARE(action->statusTip(), row.prompt ? QString(row.prompt) : QString());
    }
    const auto keys = [&](int id) { return fx.frame->Action(id)->shortcuts(); };
    // QList comparison is order-sensitive, so Delete Save must hold exactly these two keys, Ctrl+V
    // first.
    QCOMPARE(keys(cmd::kDeleteSave),
             (QList<QKeySequence>{QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}));
    // The bound key is the bare Delete key; the Ctrl+D in the menu text plays no part in this
    // check.
    QCOMPARE(keys(cmd::kFileDelete), QList<QKeySequence>{QKeySequence(Qt::Key_Delete)});
    QCOMPARE(keys(cmd::kChangeName), QList<QKeySequence>{QKeySequence(Qt::Key_F2)});
    QCOMPARE(keys(cmd::kSaveSize), QList<QKeySequence>{QKeySequence(Qt::Key_F3)});
    QCOMPARE(keys(cmd::kNextPane), QList<QKeySequence>{QKeySequence(Qt::Key_F6)});
    // No key reaches Backup Save, Add, Backup Game or Update Save: the menu hints only.
    for (int id : {cmd::kBackupSave, cmd::kFileAdd, cmd::kBackupGame, cmd::kUpdateSave}) {
      QVERIFY(keys(id).isEmpty());
    }
  }

  void toolbarHoldsTheEightButtons() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    // The bar is found by its object name, so renaming that object breaks the lookup.
    auto* bar = fx.frame->findChild<QToolBar*>("Toolbar");
    QVERIFY(bar);
    QStringList labels;
    QList<int> ids;
    for (QAction* action : bar->actions()) {
      labels << action->iconText();
      ids << action->data().toInt();
    }
    // Ids and labels are compared in the bar's action order, which is the buttons' order on
    // screen.
    QCOMPARE(ids, (QList<int>{32776, 32777, 32778, 32784, 32785, 32798, 32780, 32781}));
    QCOMPARE(labels, (QStringList{"Add", "Delete", "Update ALL", "Refresh", "Format", "Reset",
                                  "Backup Save", "Update Save"}));
    QCOMPARE(bar->iconSize(), QSize(42, 35));
    const QIcon icon = bar->actions().first()->icon();
    // Only the first button is checked. Its disabled picture must exist and differ from the normal
    // one, so a disabled button looks different.
    QVERIFY(!icon.pixmap(QSize(42, 35), QIcon::Disabled).isNull());
    QVERIFY(icon.pixmap(QSize(42, 35), QIcon::Disabled).toImage() !=
            icon.pixmap(QSize(42, 35), QIcon::Normal).toImage());
  }

  void checkMarksFollowTheFlagsAtStart_data() {
    QTest::addColumn<int>("runAtStartup");
    QTest::addColumn<int>("igf");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("autoBackup");
    QTest::newRow("all off") << 0 << 0 << 0 << 0;
    QTest::newRow("all on") << 1 << 1 << 1 << 1;
    QTest::newRow("igf and compatibility") << 0 << 1 << 1 << 0;
  }
  void checkMarksFollowTheFlagsAtStart() {
    QFETCH(int, runAtStartup);
    QFETCH(int, igf);
    QFETCH(int, speed);
    QFETCH(int, autoBackup);
    // The option flags go into the store before the window starts, so the check marks must come
    // from the flags read at start.
    WindowFixture fx([&](StartupEnvironment& env) {
      COptionStore store(env.options);
      if (runAtStartup) store.Set(OptionValue::RunAtStartup);
      if (igf) store.Set(OptionValue::Igf);
      if (speed) store.Set(OptionValue::Speed);
      if (autoBackup) store.Set(OptionValue::AutoBackupSave);
    });
    QVERIFY(fx.frame);
    QCOMPARE(fx.frame->Action(cmd::kRunAtStartup)->isChecked(), runAtStartup == 1);
    QCOMPARE(fx.frame->Action(cmd::kIgf)->isChecked(), igf == 1);
    // Speed 0 checks Full and 1 checks Compatible, so exactly one of the pair is checked in each
    // row.
    QCOMPARE(fx.frame->Action(cmd::kSpeedFull)->isChecked(), speed == 0);
    QCOMPARE(fx.frame->Action(cmd::kSpeedCompatible)->isChecked(), speed == 1);
    QCOMPARE(fx.frame->Action(cmd::kAutoBackupSave)->isChecked(), autoBackup == 1);
  }

  // Every action's state in modes 0, 1 (with the Original Cart items) and 2, the gate free:
  // a command runs only where its rule and its handler allow it.
  void statesPerMode() {
    // A single window goes through all three modes in turn. The original-cart items enabled in
    // mode 1 must be cleared again by SetMenuState(2).
    WindowFixture fx;
    QVERIFY(fx.frame);
    struct Mode {
      int mode;
      bool originalCart;
    };
    for (const Mode m : {Mode{0, false}, Mode{1, true}, Mode{2, false}}) {
      fx.frame->SetMenuState(m.mode);
      if (m.originalCart) fx.frame->EnableOriginalCartItems();
      // The shared UI flag is 1 in mode 2 only.
      QCOMPARE(g_bUiEnabled.load(), m.mode == 2 ? 1 : 0);
      for (const CommandRow& row : CommandTable()) {
        CommandContext context;
        context.mode = m.mode;
        context.originalCart = m.originalCart;
        // The expected state is recomputed from the same table. A row without a handler must stay
        // disabled whatever its rule; gateFree and restore keep CommandContext's defaults.
        const bool expected = row.handler != nullptr && IsEnabledIn(row.enabling, context);
        QVERIFY2(fx.frame->Action(row.id)->isEnabled() == expected,
                 qPrintable(QStringLiteral("id %1 mode %2").arg(row.id).arg(m.mode)));
      }
    }
    // Another value changes nothing.
    fx.frame->SetMenuState(7);
    // The mode stays at 2, the last valid value set.
    QCOMPARE(fx.frame->MenuMode(), 2);
  }

  // Checks IsEnabledIn on its own, without a window, one rule and context per row.
  void enablingRules_data() {
    QTest::addColumn<int>("enabling");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("originalCart");
    QTest::addColumn<bool>("gateFree");
    QTest::addColumn<bool>("restore");
    QTest::addColumn<bool>("enabled");
    const int cart = static_cast<int>(Enabling::kCart);
    const int logo = static_cast<int>(Enabling::kLinkerLogo);
    const int original = static_cast<int>(Enabling::kOriginalCart);
    const int restore = static_cast<int>(Enabling::kRestore);
    const int popup = static_cast<int>(Enabling::kPopup);
    const int always = static_cast<int>(Enabling::kAlways);
    QTest::newRow("cart item in mode 2") << cart << 2 << false << true << false << true;
    QTest::newRow("cart item in mode 1") << cart << 1 << true << true << false << false;
    // A held gate disables cart items even in mode 2.
    QTest::newRow("cart item, gate held") << cart << 2 << false << false << false << false;
    QTest::newRow("linker logo in mode 1") << logo << 1 << true << true << false << true;
    QTest::newRow("linker logo in mode 0") << logo << 0 << false << true << false << false;
    QTest::newRow("original cart after mode 1") << original << 1 << true << true << false << true;
    QTest::newRow("original cart in mode 2") << original << 2 << false << true << false << false;
    QTest::newRow("original cart, gate held") << original << 1 << true << false << false << false;
    QTest::newRow("restore with marker") << restore << 2 << false << true << true << true;
    QTest::newRow("restore without marker") << restore << 2 << false << true << false << false;
    QTest::newRow("restore in mode 1") << restore << 1 << true << true << true << false;
    QTest::newRow("pop-up item, gate free") << popup << 0 << false << true << false << true;
    QTest::newRow("pop-up item, gate held") << popup << 2 << false << false << false << false;
    // An always-enabled item stays enabled with the gate held and in mode 0.
    QTest::newRow("options, gate held") << always << 0 << false << false << false << true;
  }
  void enablingRules() {
    QFETCH(int, enabling);
    QFETCH(int, mode);
    QFETCH(bool, originalCart);
    QFETCH(bool, gateFree);
    QFETCH(bool, restore);
    QFETCH(bool, enabled);
    // Aggregate initialization follows the field order mode, originalCart, gateFree, restore.
    // Reordering the struct would silently swap the meanings of these values.
    CommandContext context{mode, originalCart, gateFree, restore};
    QCOMPARE(IsEnabledIn(static_cast<Enabling>(enabling), context), enabled);
  }

  void paneKeysMoveTheFocusRound() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    fx.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx.frame));
    fx.frame->RunCommand(cmd::kNextPane);
    // Focus may land on a widget inside the first pane rather than the pane itself, so either one
    // passes.
    QVERIFY(fx.frame->Panes().PanesInOrder()[0]->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == fx.frame->Panes().PanesInOrder()[0]);
    // Going back from the first pane wraps round to the last, index 3.
    fx.frame->RunCommand(cmd::kPrevPane);
    QCOMPARE(QApplication::focusWidget(),
             static_cast<QWidget*>(fx.frame->Panes().PanesInOrder()[3]));
  }

  void progressStepStopsAtTheMaximum() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    QProgressBar* bar = fx.frame->ProgressBar();
    QCOMPARE(bar->maximum(), 5000);
    // With the range cut to 0..2, five steps would overshoot. The value must stop at 2 and not go
    // past it.
    bar->setRange(0, 2);
    for (int i = 0; i < 5; ++i)
      fx.frame->StepProgress();
    QCOMPARE(bar->value(), 2);
  }
};

QTEST_MAIN(FrameCommandsTest)
#include "frame_commands.moc"
