// The window's bars as the X server shows them under a window manager: a bar left floating
// over the window is on the screen at the next start and after the window comes back from
// the tray, where the user's clicks reach it; one left where no screen is now docks at the
// top and works there.
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QToolBar>
#include <QtTest>

#include <algorithm>

#include "app/OptionStore.h"
#include "app/frame/CommandIds.h"
#include "tests/app/BarMoves.h"
#include "tests/app/MonitorFixture.h"
#include "tests/app/WindowFixture.h"
#include "tests/app/x11/XServer.h"

namespace {

constexpr int kBarLayoutVersion = 1;

// Records whether a press of the mouse that came from the window system reached `target`.
class PressWatch : public QObject {
 public:
  explicit PressWatch(QWidget* target) : m_target(target) { qApp->installEventFilter(this); }
  ~PressWatch() override { qApp->removeEventFilter(this); }
  PressWatch(const PressWatch&) = delete;
  PressWatch& operator=(const PressWatch&) = delete;
  bool Pressed() const { return m_pressed; }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && event->spontaneous() && receiver == m_target)
      m_pressed = true;
    return false;
  }

 private:
  QWidget* m_target;
  bool m_pressed = false;
};

// Whether the X server shows the window that holds `bar` (the bar itself when it floats).
bool IsOnTheScreen(const QToolBar* bar) {
  return WindowFixture::RunUntil([&] { return xserver::IsViewable(bar->window()); }, 5000);
}

// Whether the X server has taken the window of `bar` off the screen.
bool IsOffTheScreen(const QToolBar* bar) {
  return WindowFixture::RunUntil([&] { return !xserver::IsViewable(bar->window()); }, 5000);
}

// Whether a click through the X server on the menu bar's File title opens the File menu;
// the menu is closed again.
bool ClickOpensFileMenu(CMainFrame* frame) {
  QMenuBar* bar = frame->menuBar();
  QAction* file = bar->actions().at(0);
  const auto at = xserver::OnScreen(bar, bar->actionGeometry(file).center());
  if (!at || !xserver::ClickAt(*at)) return false;
  const bool opened = WindowFixture::RunUntil([&] { return OpenMenu() == file->menu(); }, 5000);
  if (QMenu* menu = OpenMenu()) menu->close();
  return opened;
}

// Whether a click through the X server on the handle of `bar` reaches the bar (a click on the
// handle moves nothing and runs nothing).
bool ClickReachesHandle(QToolBar* bar) {
  PressWatch watch(bar);
  const auto at = xserver::OnScreen(bar, HandleOf(bar));
  if (!at || !xserver::ClickAt(*at)) return false;
  return WindowFixture::RunUntil([&] { return watch.Pressed(); }, 5000);
}

// What keeps the user from the bars: empty when both are on the screen and the user's
// clicks reach them there.
QString BarsTrouble(CMainFrame* frame) {
  if (!IsOnTheScreen(MenuBarHolder(frame))) return "the menu bar is not on the screen";
  if (!IsOnTheScreen(ButtonBar(frame))) return "the toolbar is not on the screen";
  if (!ClickReachesHandle(ButtonBar(frame))) return "a click on the toolbar does not reach it";
  if (!ClickOpensFileMenu(frame)) return "a click on File opens no menu";
  return {};
}

// Fails the test, saying why, unless both bars are on the screen and work there.
#define VERIFY_BARS_WORK(frame)                       \
  do {                                                \
    const QString trouble = BarsTrouble(frame);       \
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble)); \
  } while (false)

// Whether `bar` stands still: the window slides a docked bar into its new place when another
// bar leaves, and a slide still running would carry off a bar that has come loose.
bool AtRest(const QToolBar* bar) {
  const QList<QPropertyAnimation*> slides =
      bar->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly);
  return std::none_of(slides.begin(), slides.end(), [](const QPropertyAnimation* slide) {
    return slide->state() == QAbstractAnimation::Running;
  });
}

// Drags `bar` off its dock by its handle with the mouse and lets it go with the pointer at
// `to` (screen coordinates). True when the bar floats, on the screen.
bool DragWithMouse(QToolBar* bar, const QPoint& to) {
  if (!WindowFixture::RunUntil([&] { return AtRest(bar); }, 5000)) return false;
  const auto grip = xserver::OnScreen(bar, HandleOf(bar));
  if (!grip) return false;
  const QPoint handle = *grip;
  const QStringList press{QStringLiteral("mousedown"), QStringLiteral("1")};
  const QStringList release{QStringLiteral("mouseup"), QStringLiteral("1")};
  // Out of its dock, the bar comes loose and follows the pointer.
  const bool followed = xserver::Mouse(xserver::MoveTo(handle) + press +
                                       xserver::MoveTo(handle + QPoint(0, bar->height() + 40))) &&
                        WindowFixture::RunUntil([&] { return bar->isWindow(); }, 5000) &&
                        xserver::Mouse(xserver::MoveTo(to)) &&
                        WindowFixture::RunUntil([&] { return bar->geometry().contains(to); }, 5000);
  // Let go in every case: a button left down would take the clicks that follow.
  return xserver::Mouse(release) && followed &&
         WindowFixture::RunUntil([&] { return bar->isFloating(); }, 5000) && IsOnTheScreen(bar);
}

// Floats both bars over the window's panes, away from every dock, where the window would
// cover a bar put under it. True when both float there.
bool FloatOverTheWindow(CMainFrame* frame) {
  const auto menuPlace = xserver::OnScreen(frame, QPoint(100, 180));
  const auto buttonPlace = xserver::OnScreen(frame, QPoint(100, 360));
  return menuPlace && buttonPlace && DragWithMouse(MenuBarHolder(frame), *menuPlace) &&
         DragWithMouse(ButtonBar(frame), *buttonPlace);
}

// The layout `saved` with every floating bar moved by `offset`: the layout of bars left on a
// screen that is not there any more. A window manager keeps a window it shows on the screen,
// so the layout is made on bars that are never shown.
QByteArray WithFloatingBarsMoved(const QByteArray& saved, const QPoint& offset) {
  QMainWindow window;
  for (const char* name : {"MenuBar", "Toolbar"}) {
    QToolBar* bar = window.addToolBar(QString::fromLatin1(name));
    bar->setObjectName(QString::fromLatin1(name));
    bar->setAttribute(Qt::WA_DontShowOnScreen);
  }
  window.restoreState(saved, kBarLayoutVersion);
  for (QToolBar* bar : window.findChildren<QToolBar*>()) {
    if (bar->isFloating()) bar->move(bar->pos() + offset);
  }
  return window.saveState(kBarLayoutVersion);
}

}  // namespace

class BarsOnScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void barsLeftFloatingAreOnTheScreenAtTheNextStart_data() {
    QTest::addColumn<int>("end");  // File > Exit from the floating bar, or 0: window closed
    QTest::newRow("File Exit") << cmd::kAppExit;
    QTest::newRow("window closed") << 0;
  }
  void barsLeftFloatingAreOnTheScreenAtTheNextStart() {
    QFETCH(int, end);
    WindowFixture fx;
    QVERIFY(fx.frame);
    QVERIFY(QTest::qWaitForWindowExposed(fx.frame));
    QVERIFY(FloatOverTheWindow(fx.frame));
    VERIFY_BARS_WORK(fx.frame);
    const auto menuAt = xserver::Origin(MenuBarHolder(fx.frame));
    const auto buttonsAt = xserver::Origin(ButtonBar(fx.frame));
    QVERIFY(menuAt && buttonsAt);

    QVERIFY(fx.Restart([&] {
      if (end == cmd::kAppExit) {
        ExitFromMenuBar(fx.frame);
      } else {
        fx.frame->close();
      }
    }));
    QVERIFY(QTest::qWaitForWindowExposed(fx.frame));
    QVERIFY(MenuBarHolder(fx.frame)->isFloating());
    QVERIFY(ButtonBar(fx.frame)->isFloating());
    QVERIFY(IsOnTheScreen(MenuBarHolder(fx.frame)));
    QVERIFY(IsOnTheScreen(ButtonBar(fx.frame)));
    QCOMPARE(xserver::Origin(MenuBarHolder(fx.frame)), menuAt);
    QCOMPARE(xserver::Origin(ButtonBar(fx.frame)), buttonsAt);
    VERIFY_BARS_WORK(fx.frame);
  }

  void barsFloatedWhereNoScreenIsNowDockAtTheTop() {
    QByteArray layout;
    {
      WindowFixture fx;
      QVERIFY(fx.frame);
      QVERIFY(QTest::qWaitForWindowExposed(fx.frame));
      QVERIFY(FloatOverTheWindow(fx.frame));
      layout = WithFloatingBarsMoved(fx.frame->saveState(kBarLayoutVersion), {5000, 5000});
    }
    WindowFixture fx([&](StartupEnvironment& env) {
      QVERIFY(
          COptionStore(env.options).SetText("BarLayout", QString::fromLatin1(layout.toBase64())));
    });
    QVERIFY(fx.frame);
    QVERIFY(QTest::qWaitForWindowExposed(fx.frame));
    for (QToolBar* bar : {MenuBarHolder(fx.frame), ButtonBar(fx.frame)}) {
      QVERIFY(!bar->isFloating());
      QCOMPARE(fx.frame->toolBarArea(bar), Qt::TopToolBarArea);
    }
    VERIFY_BARS_WORK(fx.frame);
  }

  void floatingBarsGoIntoTheTrayWithTheWindow_data() {
    QTest::addColumn<bool>("exit");  // Exit from the tray and a new start, or the cable back
    QTest::newRow("cable plugged again") << false;
    QTest::newRow("tray Exit, next start") << true;
  }
  void floatingBarsGoIntoTheTrayWithTheWindow() {
    QFETCH(bool, exit);
    MonitorFixture fx;
    QVERIFY(fx.frame);
    QVERIFY(fx.TickToReady());
    QVERIFY(QTest::qWaitForWindowExposed(fx.frame));
    QVERIFY(FloatOverTheWindow(fx.frame));

    fx.window.cable.Unplug();  // the window goes into the tray, and its bars with it
    QVERIFY(fx.Tick());
    QVERIFY(!fx.frame->isVisible());
    QVERIFY(IsOffTheScreen(MenuBarHolder(fx.frame)));
    QVERIFY(IsOffTheScreen(ButtonBar(fx.frame)));
    if (exit) {
      QVERIFY(fx.window.Restart([&] { fx.frame->Action(cmd::kTrayExit)->trigger(); }));
    } else {
      fx.window.cable.Plug();
      QVERIFY(fx.TickToReady());
    }
    CMainFrame* frame = fx.window.frame;
    QVERIFY(frame->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QVERIFY(MenuBarHolder(frame)->isFloating());
    QVERIFY(ButtonBar(frame)->isFloating());
    VERIFY_BARS_WORK(frame);
  }
};

QTEST_MAIN(BarsOnScreenTest)
#include "bars_on_screen.moc"
