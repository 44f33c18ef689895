// The window's two bars as a user handles them: found by name, dragged off their dock by the
// handle, and the menu bar's menus opened and File > Exit chosen from it, wherever it stands.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyleOptionToolBar>
#include <QToolBar>
#include <QtTest>

#include "app/frame/CommandIds.h"
#include "app/frame/MainFrame.h"
#include "tests/app/WindowFixture.h"

inline QToolBar* ButtonBar(CMainFrame* frame) {
  return frame->findChild<QToolBar*>("Toolbar");
}

inline QToolBar* MenuBarHolder(CMainFrame* frame) {
  return frame->findChild<QToolBar*>("MenuBar");
}

// The menu that is open now, or null.
inline QMenu* OpenMenu() {
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Clicks the menu bar's title `index` and returns the menu it opened.
inline QMenu* OpenFromMenuBar(QMenuBar* bar, int index) {
  QAction* title = bar->actions().at(index);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
  WindowFixture::RunUntil([] { return OpenMenu() != nullptr; }, 2000);
  return OpenMenu();
}

// The middle of the handle the user drags `bar` by (the bar's coordinates).
inline QPoint HandleOf(const QToolBar* bar) {
  QStyleOptionToolBar option;
  option.initFrom(bar);
  option.features = QStyleOptionToolBar::Movable;
  if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  return bar->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, bar).center();
}

// Drags `bar` by its handle as the user does and lets it go with the pointer at `to` (screen
// coordinates), away from every dock: the bar floats there.
inline void DragByHandle(QToolBar* bar, const QPoint& to) {
  const QPoint handle = HandleOf(bar);
  QTest::mousePress(bar, Qt::LeftButton, {}, handle);
  QTest::mouseMove(bar, handle + QPoint(0, bar->height() + 40));  // out of its dock: it comes loose
  QTest::mouseMove(bar, bar->mapFromGlobal(to));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(to));
}

// Chooses File > Exit from the menu bar, wherever it stands, as the user does.
inline void ExitFromMenuBar(CMainFrame* frame) {
  QMenu* file = OpenFromMenuBar(frame->menuBar(), 0);
  if (file == nullptr) return;
  QTest::mouseClick(file, Qt::LeftButton, {},
                    file->actionGeometry(frame->Action(cmd::kAppExit)).center());
}

// A place on the screen below the window, `right` pixels from the screen's left.
inline QPoint BelowTheWindow(CMainFrame* frame, int right) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  return {screen.left() + right, frame->frameGeometry().bottom() + 20};
}
