// The window's bars: the menu bar and the button bar dock on any side and float, and stand
// where the user left them after a restart; the menus show the commands' pictures.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "app/frame/CommandTable.h"
#include "tests/app/WindowFixture.h"

namespace {

QToolBar* ButtonBar(CMainFrame* frame) {
  return frame->findChild<QToolBar*>("Toolbar");
}

QToolBar* MenuBarHolder(CMainFrame* frame) {
  return frame->findChild<QToolBar*>("MenuBar");
}

// The menu items of the menu bar, submenus' items included.
QList<QAction*> MenuItems(const QList<QAction*>& actions) {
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
  const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) return true;
    }
  }
  return false;
}

}  // namespace

class FrameBarsTest : public QObject {
  Q_OBJECT

 private slots:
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
    QVERIFY(!fx.frame->menuBar()->isNativeMenuBar());
    QVERIFY(!fx.frame->menuBar()->actions().isEmpty());
  }

  void aMenuBarOnASideOpensTheSameMenusFromAColumn() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    QToolBar* holder = MenuBarHolder(fx.frame);
    const int flatWidth = fx.frame->menuBar()->sizeHint().width();
    QStringList titles;
    QList<QMenu*> menus;
    for (QAction* title : fx.frame->menuBar()->actions()) {
      titles << title->text();
      menus << title->menu();
    }
    for (const Qt::ToolBarArea side : {Qt::LeftToolBarArea, Qt::RightToolBarArea}) {
      fx.frame->addToolBar(side, holder);
      QTRY_VERIFY(!fx.frame->menuBar()->isVisible());
      QStringList shown;
      QList<QMenu*> opened;
      for (QToolButton* button : holder->findChildren<QToolButton*>()) {
        if (!button->isVisible() || button->menu() == nullptr) continue;
        shown << button->text();
        opened << button->menu();
      }
      QCOMPARE(shown, titles);
      QCOMPARE(opened, menus);
      QVERIFY(holder->width() < flatWidth);
    }
    fx.frame->addToolBar(Qt::BottomToolBarArea, holder);
    QTRY_VERIFY(fx.frame->menuBar()->isVisible());
  }

  void barsStandWhereTheyWereLeftAfterARestart() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    fx.frame->addToolBar(Qt::LeftToolBarArea, ButtonBar(fx.frame));
    fx.frame->addToolBar(Qt::BottomToolBarArea, MenuBarHolder(fx.frame));
    QVERIFY(fx.Restart());
    QCOMPARE(fx.frame->toolBarArea(ButtonBar(fx.frame)), Qt::LeftToolBarArea);
    QCOMPARE(fx.frame->toolBarArea(MenuBarHolder(fx.frame)), Qt::BottomToolBarArea);
    QCOMPARE(ButtonBar(fx.frame)->orientation(), Qt::Vertical);
    // The restored menu bar still carries the menus and sends its commands.
    QCOMPARE(fx.frame->menuBar()->actions().size(), 6);
    QVERIFY(MenuBarHolder(fx.frame)->isVisible());

    fx.frame->addToolBar(Qt::RightToolBarArea, MenuBarHolder(fx.frame));
    fx.frame->addToolBar(Qt::TopToolBarArea, ButtonBar(fx.frame));
    QVERIFY(fx.Restart());
    QCOMPARE(fx.frame->toolBarArea(MenuBarHolder(fx.frame)), Qt::RightToolBarArea);
    QCOMPARE(fx.frame->toolBarArea(ButtonBar(fx.frame)), Qt::TopToolBarArea);
  }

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
      fx.frame->addToolBar(Qt::LeftToolBarArea, ButtonBar(fx.frame));
      whole = fx.frame->saveState(1);
    }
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

  void everyMenuItemWithAPictureShowsIt() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    const QList<QAction*> items = MenuItems(fx.frame->menuBar()->actions());
    int pictured = 0;
    for (QAction* item : items) {
      const char* picture = PictureOf(item->data().toInt());
      if (picture == nullptr) continue;
      ++pictured;
      const QByteArray what = item->text().toUtf8();
      QVERIFY2(QFile::exists(QString(":/icons/%1.svg").arg(picture)), what);
      QVERIFY2(item->isIconVisibleInMenu(), what);
      QVERIFY2(IsDrawn(item->icon().pixmap(16, 16)), what);
    }
    // The toolbar's commands show the button's own picture.
    for (const ToolbarButton& button : ToolbarButtons()) {
      QAction* item = fx.frame->Action(button.id);
      QVERIFY(items.contains(item));
      QVERIFY(item->isIconVisibleInMenu());
      QVERIFY(IsDrawn(item->icon().pixmap(16, 16)));
    }
    QVERIFY(pictured > static_cast<int>(ToolbarButtons().size()));
  }
};

QTEST_MAIN(FrameBarsTest)
#include "frame_bars.moc"
