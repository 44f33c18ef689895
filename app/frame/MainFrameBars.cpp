// The window's two bars as tool bars that dock on any side and float: the menu bar, carried
// in a tool bar of its own (as a column of menu buttons when it stands on the left or
// right), and the button bar. Where they stand is kept in the option store between starts.
#include <QAction>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <utility>

#include "app/NewQuarnApp.h"
#include "app/frame/MainFrame.h"

namespace {

// The option store's setting that holds where the bars stand (the window's saved state,
// base64), and the version of that state; a state of another version is not applied.
const QString kBarLayoutKey = QStringLiteral("BarLayout");
constexpr int kBarLayoutVersion = 1;

// Whether any part of `place` (screen coordinates) lies on one of the screens.
bool IsOnAScreen(const QRect& place) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(),
                     [&](const QScreen* screen) { return screen->geometry().intersects(place); });
}

}  // namespace

QToolBar* CMainFrame::AddDockingBar(const QString& title, const QString& name) {
  QToolBar* bar = addToolBar(title);
  bar->setObjectName(name);
  bar->setMovable(true);
  bar->setFloatable(true);
  bar->setAllowedAreas(Qt::AllToolBarAreas);
  return bar;
}

void CMainFrame::CreateMenuBar() {
  QToolBar* holder = AddDockingBar(QStringLiteral("Menu Bar"), QStringLiteral("MenuBar"));
  m_menuBarHolder = holder;
  // The menu bar cannot be hidden: it is the only way to many commands.
  holder->toggleViewAction()->setVisible(false);
  m_menuBar = new QMenuBar(holder);
  m_menuBar->setNativeMenuBar(false);  // it stays in its bar, where it docks
  CreateMenus();
  QAction* row = holder->addWidget(m_menuBar);
  // A menu bar only lies flat: docked on the left or right, a column of buttons opens the
  // same menus.
  QList<QAction*> column;
  for (QAction* title : m_menuBar->actions()) {
    auto* button = new QToolButton(holder);
    button->setText(title->text());
    button->setMenu(title->menu());
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    column << holder->addWidget(button);
  }
  const auto lay = [row, column](Qt::Orientation orientation) {
    row->setVisible(orientation == Qt::Horizontal);
    for (QAction* button : column)
      button->setVisible(orientation == Qt::Vertical);
  };
  lay(holder->orientation());
  connect(holder, &QToolBar::orientationChanged, this, lay);
  // The button bar goes below it.
  addToolBarBreak(Qt::TopToolBarArea);
}

void CMainFrame::RestoreBarLayout() {
  // restoreState() shows a floating bar at once, and the frame is not shown yet: every bar is
  // kept off the screen meanwhile (see setVisible()).
  const QList<QToolBar*> bars = findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
  for (QToolBar* bar : bars)
    bar->setAttribute(Qt::WA_DontShowOnScreen);
  const QString saved = m_app.Options().Text(kBarLayoutKey);
  if (!saved.isEmpty()) restoreState(QByteArray::fromBase64(saved.toLatin1()), kBarLayoutVersion);
  // A bar that floated on a screen which is not there any more docks at the top again.
  for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
    if (bar->isFloating() && !IsOnAScreen(bar->geometry())) {
      addToolBarBreak(Qt::TopToolBarArea);
      addToolBar(Qt::TopToolBarArea, bar);
    }
  }
  // The menu bar is the only way to many commands: it is shown whatever was saved.
  m_menuBarHolder->show();
  for (QToolBar* bar : bars) {
    if (bar->isFloating() && !bar->isHidden()) {
      m_barsOffScreen << bar;  // until the frame is shown
    } else {
      bar->setAttribute(Qt::WA_DontShowOnScreen, false);
    }
  }
}

void CMainFrame::SaveBarLayout() {
  m_app.Options().SetText(kBarLayoutKey,
                          QString::fromLatin1(saveState(kBarLayoutVersion).toBase64()));
}

// A floating bar is a window of its own, which the window system shows apart from the frame's.
// Shown while the frame's window is not on the screen (when the layout is restored, before the
// frame is first shown, or while the frame is hidden in the tray), it is mapped without the
// frame's window to stay above, and the window manager then puts the frame's window, mapped
// after it, over it: the bar is out of the user's sight and reach. So a floating bar is off the
// screen while the frame is, and put on the screen just after the frame's window is.
void CMainFrame::setVisible(bool visible) {
  if (!visible) HoldFloatingBarsOffScreen();
  QMainWindow::setVisible(visible);
  if (visible) PutFloatingBarsOnScreen();
}

void CMainFrame::HoldFloatingBarsOffScreen() {
  for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
    if (!bar->isFloating() || bar->isHidden() || m_barsOffScreen.contains(bar)) continue;
    // Hidden and shown again so: its window leaves the screen, and the bar stays shown.
    bar->hide();
    bar->setAttribute(Qt::WA_DontShowOnScreen);
    bar->show();
    m_barsOffScreen << bar;
  }
}

void CMainFrame::PutFloatingBarsOnScreen() {
  for (const QPointer<QToolBar>& bar : std::exchange(m_barsOffScreen, {})) {
    if (bar == nullptr) continue;
    bar->setAttribute(Qt::WA_DontShowOnScreen, false);
    bar->hide();  // it is shown again, on the screen this time
    bar->show();
  }
}
