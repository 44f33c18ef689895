// The window's bars: the menu bar and the button bar dock on any side and float, and stand
// where the user left them after a restart; the menus show the commands' pictures.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>

#include "app/frame/CommandIds.h"
#include "app/frame/CommandTable.h"
#include "link/OptionFlags.h"
#include "tests/app/BarMoves.h"
#include "tests/app/WindowFixture.h"

namespace {

// The menu items of the menu bar, submenus' items included.
QList<QAction*> MenuItems(const QList<QAction*>& actions) {
  // Walks depth first. A submenu's title is not itself an item: its children are flattened in its
  // place and separators are dropped, so the result lists only commands, in menu order.
  QList<QAction*> items;
  for (QAction* action : actions) {
    if (action->menu() != nullptr) {
      items += MenuItems(action->menu()->actions());
    } else if (!action->isSeparator()) {
      items << action;
    }
  }
  return items;
}

// Whether the picture has any pixel that is not transparent.
bool IsDrawn(const QPixmap& picture) {
  // Converting to ARGB32 gives every pixel an alpha value to read, whatever format the icon was
  // rendered in. A null pixmap gives a 0×0 image, so the answer is false.
  const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // One non-zero alpha is enough. A fully transparent 16×16 picture scans all 256 pixels and
      // returns false.
      if (qAlpha(image.pixel(x, y)) != 0) return true;
    }
  }
  return false;
}

// The items of an open menu as the user sees them, submenus' items after their title:
// "text" when it may be chosen, "text (grayed)" when not.
QStringList ShownItems(const QMenu* menu) {
  QStringList items;
  for (QAction* item : menu->actions()) {
    if (item->isSeparator()) continue;
    // An item counts as grayed when either it or its own menu is disabled, so a disabled submenu
    // grays every item listed under it, as the user would see it.
    const bool choosable = menu->isEnabled() && item->isEnabled();
    // The mnemonic ampersand stays in the text: an enabled "E&xit" reads "E&xit" and a disabled
    // one reads "E&xit (grayed)".
    items << (choosable ? item->text() : item->text() + " (grayed)");
    // The submenu's items follow its title directly, so both the top bar and the column produce
    // the same flat order for comparison.
    if (item->menu() != nullptr) items += ShownItems(item->menu());
  }
  return items;
}

// Presses `button` as the user does; while the menu it opens is open, `inMenu` runs on it
// (null when none opened), then the menu is closed unless `inMenu` chose an item.
void PressMenuButton(QToolButton* button, const std::function<void(QMenu*)>& inMenu) {
  // Records whether the queued step ran, since the click may or may not spin a nested event loop.
  bool ran = false;
  // The zero-delay timer is queued before the click so it can fire from inside the loop an opened
  // popup menu runs. Without it, a blocking click would never return while the menu stays open.
  QTimer::singleShot(0, [&] {
    ran = true;
    QMenu* menu = OpenMenu();
    inMenu(menu);
    // Closing ends that nested loop and lets mouseClick return. An item chosen by inMenu has
    // already closed the menu, hence the visibility check.
    if (menu != nullptr && menu->isVisible()) menu->close();
  });
  QTest::mouseClick(button, Qt::LeftButton);
  // If the click returned before the timer fired, the main loop is spun until it has, so inMenu
  // has always run before this function returns.
  if (!ran) WindowFixture::RunUntil([&] { return ran; });
}

// The column's buttons that open menus, in their order.
QList<QToolButton*> MenuButtons(QToolBar* holder) {
  QList<QToolButton*> buttons;
  // Only direct children are taken, in findChildren's order. The caller pairs them index by index
  // with the top bar's menus.
  for (QToolButton* button : holder->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    if (button->menu() != nullptr) buttons << button;
  }
  return buttons;
}

}  // namespace

class FrameBarsTest : public QObject {
  Q_OBJECT

 private slots:
  // Both bars must start docked at the top and accept every area, moving and floating. The menu
  // bar lives inside a toolbar of its own, and that is what lets it dock on any side.
  void bothBarsDockOnEverySideAndFloat() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    for (QToolBar* bar : {ButtonBar(fx.frame), MenuBarHolder(fx.frame)}) {
      QVERIFY(bar);
      QVERIFY(bar->isMovable());
      QVERIFY(bar->isFloatable());
      QCOMPARE(bar->allowedAreas(), Qt::AllToolBarAreas);
      QCOMPARE(fx.frame->toolBarArea(bar), Qt::TopToolBarArea);
    }
    QCOMPARE(ButtonBar(fx.frame)->windowTitle(), QString("Quarn Flash Toolbar"));
    // The menu bar is the one in its bar, and it stays in it.
    QCOMPARE(fx.frame->menuBar()->parentWidget(), MenuBarHolder(fx.frame));
    // A native menu bar would be drawn by the platform outside the window and could not sit in a
    // dockable toolbar, so it must be a widget menu bar.
    QVERIFY(!fx.frame->menuBar()->isNativeMenuBar());
    QVERIFY(!fx.frame->menuBar()->actions().isEmpty());
  }

  // Docked left or right, the holder hides the horizontal menu bar and shows a column of buttons
  // that open the very same QMenu objects, not copies.
  void aMenuBarOnASideOpensTheSameMenusFromAColumn() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    QToolBar* holder = MenuBarHolder(fx.frame);
    // Measured before any move, while the menu bar is flat. The column must come out narrower on
    // both sides.
    const int flatWidth = fx.frame->menuBar()->sizeHint().width();
    QStringList titles;
    QList<QMenu*> menus;
    for (QAction* title : fx.frame->menuBar()->actions()) {
      titles << title->text();
      // Pointers are kept so the check below compares identity: the buttons must share the menus,
      // keeping enabled and checked state in one place.
      menus << title->menu();
    }
    for (const Qt::ToolBarArea side : {Qt::LeftToolBarArea, Qt::RightToolBarArea}) {
      fx.frame->addToolBar(side, holder);
      // QTRY_VERIFY is used because the switch to the column is seen only after the dock change is
      // processed, not within addToolBar itself.
      QTRY_VERIFY(!fx.frame->menuBar()->isVisible());
      QStringList shown;
      QList<QMenu*> opened;
      // This search is recursive, unlike MenuButtons. Hidden buttons and buttons without a menu
      // are skipped, so only the visible column is compared.
      for (QToolButton* button : holder->findChildren<QToolButton*>()) {
        if (!button->isVisible() || button->menu() == nullptr) continue;
        shown << button->text();
        opened << button->menu();
      }
      QCOMPARE(shown, titles);
      QCOMPARE(opened, menus);
      QVERIFY(holder->width() < flatWidth);
    }
    // Docking at the bottom must bring the horizontal menu bar back.
    fx.frame->addToolBar(Qt::BottomToolBarArea, holder);
    QTRY_VERIFY(fx.frame->menuBar()->isVisible());
  }

  // One row leaves the cart not ready and two make it ready, on the left and on the right, so both
  // grayed and choosable items are compared.
  void aMenuBarOnASideRunsTheSameMenusAsOnTop_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("side");
    QTest::newRow("cart not ready, left") << 0 << int(Qt::LeftToolBarArea);
    QTest::newRow("cart ready, left") << 2 << int(Qt::LeftToolBarArea);
    QTest::newRow("cart ready, right") << 2 << int(Qt::RightToolBarArea);
  }
  void aMenuBarOnASideRunsTheSameMenusAsOnTop() {
    QFETCH(int, mode);
    QFETCH(int, side);
    WindowFixture fx;
    QVERIFY(fx.frame);
    // Set before any menu is read, so every item's enabled state reflects the mode under test.
    fx.frame->SetMenuState(mode);
    QMenuBar* bar = fx.frame->menuBar();
    QList<QStringList> onTop;
    for (int i = 0; i < bar->actions().size(); ++i) {
      // Each top menu is opened from the bar and read while it is open, so the test compares what
      // the user actually sees.
      QMenu* menu = OpenFromMenuBar(bar, i);
      QVERIFY(menu);
      onTop << ShownItems(menu);
      menu->close();
    }
    // The first top menu must hold the exit item, which choose() clicks at the end.
    QVERIFY(onTop.first().contains("E&xit"));

    QToolBar* holder = MenuBarHolder(fx.frame);
    fx.frame->addToolBar(static_cast<Qt::ToolBarArea>(side), holder);
    QTRY_VERIFY(!bar->isVisible());
    const QList<QToolButton*> buttons = MenuButtons(holder);
    // One button per top menu, in the same order, so the i-th button is compared with the i-th
    // menu read from the top bar.
    QCOMPARE(buttons.size(), onTop.size());
    for (int i = 0; i < buttons.size(); ++i) {
      QVERIFY(buttons[i]->isVisible());
      QStringList shown;
      // The items are read inside the open menu. If no menu opened, shown stays empty and the
      // comparison fails.
      PressMenuButton(buttons[i], [&](QMenu* menu) {
        if (menu != nullptr) shown = ShownItems(menu);
      });
      QCOMPARE(shown, onTop[i]);
    }

    // An item chosen from the column runs its command: Options > IGF, then File > Exit.
    const auto choose = [&](int id) {
      // The item is looked for among each button menu's own actions. An item inside a submenu
      // would match no button, so only top-level items can be chosen this way.
      QAction* item = fx.frame->Action(id);
      for (QToolButton* button : buttons) {
        if (!button->menu()->actions().contains(item)) continue;
        PressMenuButton(button, [&](QMenu* menu) {
          QVERIFY(menu);
          // Clicking the centre of the item's geometry chooses it as the user does. That closes
          // the menu, so PressMenuButton skips its own close.
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        });
      }
    };
    // The flag is read first so the toggle can be checked from either start value: 0 must become
    // 1, and any other value must become 0.
    const int igf = g_bIgf;
    choose(cmd::kIgf);
    QCOMPARE(int(g_bIgf), igf == 0 ? 1 : 0);
    // Exit is chosen last because it starts the program's end.
    choose(cmd::kAppExit);
    QVERIFY(fx.frame->IsExiting());
  }

  void barsStandWhereTheyWereLeftAfterARestart() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    // A bar on the left must come back vertical, and the holder is moved to the bottom so the two
    // bars are checked in different areas.
    fx.frame->addToolBar(Qt::LeftToolBarArea, ButtonBar(fx.frame));
    fx.frame->addToolBar(Qt::BottomToolBarArea, MenuBarHolder(fx.frame));
    QVERIFY(fx.Restart());
    // The bars are looked up through fx.frame each time rather than kept in locals, so they always
    // belong to the current window.
    QCOMPARE(fx.frame->toolBarArea(ButtonBar(fx.frame)), Qt::LeftToolBarArea);
    QCOMPARE(fx.frame->toolBarArea(MenuBarHolder(fx.frame)), Qt::BottomToolBarArea);
    // A side-docked bar turns vertical, so its orientation shows the restored dock really took
    // effect, not just the recorded area.
    QCOMPARE(ButtonBar(fx.frame)->orientation(), Qt::Vertical);
    // The restored menu bar still carries the menus and sends its commands.
    QCOMPARE(fx.frame->menuBar()->actions().size(), 6);
    QVERIFY(MenuBarHolder(fx.frame)->isVisible());

    // A second round with other areas shows the layout is saved again at every end, not fixed at
    // the first restore.
    fx.frame->addToolBar(Qt::RightToolBarArea, MenuBarHolder(fx.frame));
    fx.frame->addToolBar(Qt::TopToolBarArea, ButtonBar(fx.frame));
    QVERIFY(fx.Restart());
    QCOMPARE(fx.frame->toolBarArea(MenuBarHolder(fx.frame)), Qt::RightToolBarArea);
    QCOMPARE(fx.frame->toolBarArea(ButtonBar(fx.frame)), Qt::TopToolBarArea);
  }

  void floatingBarsComeBackWhereTheyFloatedAfterARestart_data() {
    QTest::addColumn<bool>("screenGone");
    QTest::addColumn<int>("end");  // File > Exit from the floating bar, tray Exit, or 0: closed
    QTest::newRow("File Exit") << false << cmd::kAppExit;
    QTest::newRow("tray Exit") << false << cmd::kTrayExit;
    QTest::newRow("window closed") << false << 0;
    QTest::newRow("their screen has gone") << true << cmd::kAppExit;
  }
  void floatingBarsComeBackWhereTheyFloatedAfterARestart() {
    QFETCH(bool, screenGone);
    QFETCH(int, end);
    WindowFixture fx;
    QVERIFY(fx.frame);
    // Exposure is awaited because a drag by the handle needs the window mapped on screen with real
    // geometry.
    QVERIFY(QTest::qWaitForWindowExposed(fx.frame));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint menuPlace = BelowTheWindow(fx.frame, 40);
    const QPoint buttonPlace = BelowTheWindow(fx.frame, 420);
    // Both drop points must lie in the primary screen's available area, or the drags could not
    // float the bars there.
    QVERIFY(screen.contains(menuPlace) && screen.contains(buttonPlace));
    DragByHandle(MenuBarHolder(fx.frame), menuPlace);
    DragByHandle(ButtonBar(fx.frame), buttonPlace);
    QVERIFY(MenuBarHolder(fx.frame)->isFloating());
    QVERIFY(ButtonBar(fx.frame)->isFloating());
    if (screenGone) {
      // Floated on a screen that is not there at the next start.
      MenuBarHolder(fx.frame)->move(screen.bottomRight() + QPoint(3000, 100));
      ButtonBar(fx.frame)->move(screen.bottomRight() + QPoint(100, 3000));
    }
    // Read after any move, so in the screen-gone row these hold the off-screen places that the
    // restart must reject.
    const QPoint menuAt = MenuBarHolder(fx.frame)->pos();
    const QPoint buttonsAt = ButtonBar(fx.frame)->pos();

    // The lambda is how the first run ends: File Exit through the menus, the tray's Exit action,
    // or a plain close for 0.
    QVERIFY(fx.Restart([&] {
      if (end == cmd::kAppExit) {
        ExitFromMenuBar(fx.frame);
      } else if (end == cmd::kTrayExit) {
        fx.frame->Action(cmd::kTrayExit)->trigger();
      } else {
        fx.frame->close();
      }
    }));
    QToolBar* holder = MenuBarHolder(fx.frame);
    QToolBar* buttons = ButtonBar(fx.frame);
    QVERIFY(holder->isVisible());
    QVERIFY(buttons->isVisible());
    // Saved places off every screen fall back to docking at the top, inside the window, instead of
    // floating where no one can reach them.
    if (screenGone) {
      QVERIFY(!holder->isFloating());
      QVERIFY(!buttons->isFloating());
      QCOMPARE(fx.frame->toolBarArea(holder), Qt::TopToolBarArea);
      QCOMPARE(fx.frame->toolBarArea(buttons), Qt::TopToolBarArea);
      // A docked bar's geometry is in the window's coordinates, so containment in rect() shows it
      // lies within the window.
      QVERIFY(fx.frame->rect().contains(holder->geometry()));
    } else {
      QVERIFY(holder->isFloating());
      QVERIFY(buttons->isFloating());
      // Exact comparison: a floating bar must return to the very pixel it floated at.
      QCOMPARE(holder->pos(), menuAt);
      QCOMPARE(buttons->pos(), buttonsAt);
    }
    QVERIFY(fx.frame->menuBar()->isVisible());
    // Its menus still run their commands.
    ExitFromMenuBar(fx.frame);
    QVERIFY(fx.frame->IsExiting());
  }

  void aMenuBarSavedHiddenIsShownAtStart_data() {
    QTest::addColumn<bool>("floating");
    QTest::newRow("docked") << false;
    QTest::newRow("floating") << true;
  }
  // A layout saved with the holder closed must not hide the menu bar at the next start, docked or
  // floating, since the menus would otherwise be out of reach.
  void aMenuBarSavedHiddenIsShownAtStart() {
    QFETCH(bool, floating);
    QByteArray layout;
    QPoint floatedAt;
    {
      WindowFixture fx;
      QVERIFY(fx.frame);
      QToolBar* holder = MenuBarHolder(fx.frame);
      if (floating) {
        DragByHandle(holder, BelowTheWindow(fx.frame, 40));
        QVERIFY(holder->isFloating());
        floatedAt = holder->pos();
      }
      holder->close();
      QVERIFY(holder->isHidden());
      // Qt's restoreState refuses state saved under a different version number, so this 1 has to
      // agree with the version the window restores with.
      layout = fx.frame->saveState(1);
    }
    // The option store is written before the window starts. The layout goes in as base64 text
    // under BarLayout, where the window finds it at start.
    WindowFixture fx([&](StartupEnvironment& env) {
      QVERIFY(
          COptionStore(env.options).SetText("BarLayout", QString::fromLatin1(layout.toBase64())));
    });
    QVERIFY(fx.frame);
    QToolBar* holder = MenuBarHolder(fx.frame);
    QVERIFY(holder->isVisible());
    QCOMPARE(holder->isFloating(), floating);
    // Position is compared only when floating, since a docked bar's place is its area.
    if (floating) QCOMPARE(holder->pos(), floatedAt);
    ExitFromMenuBar(fx.frame);
    QVERIFY(fx.frame->IsExiting());
  }

  // Three corruptions: text that is not base64 at all, valid base64 of 300 identical bytes, and
  // base64 of one zero byte.
  void aDamagedSavedLayoutLeavesTheBarsInTheirPlaces_data() {
    QTest::addColumn<QString>("saved");
    QTest::newRow("not base64") << "#### not a layout ####";
    QTest::newRow("random bytes") << QString::fromLatin1(QByteArray(300, '\x5a').toBase64());
    QTest::newRow("empty state") << QString::fromLatin1(QByteArray(1, '\0').toBase64());
  }
  void aDamagedSavedLayoutLeavesTheBarsInTheirPlaces() {
    QFETCH(QString, saved);
    WindowFixture fx([&](StartupEnvironment& env) {
      QVERIFY(COptionStore(env.options).SetText("BarLayout", saved));
    });
    QVERIFY(fx.frame);
    // A rejected layout changes nothing: both bars stay visible in the default top area.
    QCOMPARE(fx.frame->toolBarArea(ButtonBar(fx.frame)), Qt::TopToolBarArea);
    QCOMPARE(fx.frame->toolBarArea(MenuBarHolder(fx.frame)), Qt::TopToolBarArea);
    QVERIFY(MenuBarHolder(fx.frame)->isVisible());
    QVERIFY(ButtonBar(fx.frame)->isVisible());
  }

  void aCutShortLayoutLeavesTheBarsInTheirPlaces() {
    QByteArray whole;
    {
      WindowFixture fx;
      QVERIFY(fx.frame);
      // Moving one bar gives the saved state a non-default layout, so the bytes being cut carry
      // real content.
      fx.frame->addToolBar(Qt::LeftToolBarArea, ButtonBar(fx.frame));
      whole = fx.frame->saveState(1);
    }
    // One cut at half and one at a single byte short. For a 200-byte state, that means the first
    // 100 bytes and then the first 199.
    for (const qsizetype length : {whole.size() / 2, whole.size() - 1}) {
      WindowFixture fx([&](StartupEnvironment& env) {
        QVERIFY(COptionStore(env.options)
                    .SetText("BarLayout", QString::fromLatin1(whole.left(length).toBase64())));
      });
      QVERIFY(fx.frame);
      QVERIFY(ButtonBar(fx.frame)->isVisible());
      QVERIFY(MenuBarHolder(fx.frame)->isVisible());
      QCOMPARE(fx.frame->toolBarArea(MenuBarHolder(fx.frame)), Qt::TopToolBarArea);
    }
  }

  // Every item with a picture must have its SVG resource, show its icon in menus and draw visible
  // pixels at 16×16. Toolbar commands are checked as well.
  void everyMenuItemWithAPictureShowsIt() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    const QList<QAction*> items = MenuItems(fx.frame->menuBar()->actions());
    int pictured = 0;
    for (QAction* item : items) {
      // The item's data holds its command id. A null picture means the item has none, and it is
      // neither counted nor checked.
      const char* picture = PictureOf(item->data().toInt());
      if (picture == nullptr) continue;
      ++pictured;
      const QByteArray what = item->text().toUtf8();
      // The item's text is the failure message, so a failing check names the item.
      QVERIFY2(QFile::exists(QString(":/icons/%1.svg").arg(picture)), what);
      QVERIFY2(item->isIconVisibleInMenu(), what);
      // A missing or blank picture renders fully transparent at 16×16 and fails here.
      QVERIFY2(IsDrawn(item->icon().pixmap(16, 16)), what);
    }
    // The toolbar's commands show the button's own picture.
    for (const ToolbarButton& button : ToolbarButtons()) {
      QAction* item = fx.frame->Action(button.id);
      // Every toolbar command must also appear in the menus, so its picture is checked there too.
      QVERIFY(items.contains(item));
      QVERIFY(item->isIconVisibleInMenu());
      QVERIFY(IsDrawn(item->icon().pixmap(16, 16)));
    }
    // More items are pictured than there are toolbar buttons, so some menu items must carry
    // pictures beyond those of the toolbar's commands.
    QVERIFY(pictured > static_cast<int>(ToolbarButtons().size()));
  }
};

// QTEST_MAIN builds the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(FrameBarsTest)
#include "frame_bars.moc"
