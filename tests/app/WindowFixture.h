// A started program for window tests: the application object after start-up (temporary
// program folder, option store and lock folder, "dir.ini" written), its link bound to an
// in-process virtual cable on the cable's own clock, and the messages it showed. The 500 ms
// timer is stopped: a test ticks the monitor itself.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/frame/CommandIds.h"
#include "app/frame/MainFrame.h"
#include "cart/CartEngine.h"
#include "platform/vgba/VirtualCable.h"
#include "tests/app/StartupFixture.h"

struct WindowFixture {
  StartupFixture startup;
  quarn::vgba::VirtualCable cable;
  std::unique_ptr<CNewQuarnApp> app;
  StartupEnvironment env;
  CMainFrame* frame = nullptr;

  explicit WindowFixture(std::function<void(StartupEnvironment&)> adjust = {}) {
    const QByteArray libs = QUARN_BINARY_DIR "/lib/";
    qputenv("QUARN_D2XX_LIBRARY", libs + "libquarn-d2xx.so");
    qputenv("QUARN_UNRAR_LIBRARY", libs + "libquarn-unrar.so");
    ResetCartEngine();
    startup.WriteDirIni("/games");
    env = startup.Environment();
    if (adjust) adjust(env);
    if (!Start()) return;
    cable.Install();
    BindCable();
  }
  ~WindowFixture() {
    app.reset();
    cable.Uninstall();
  }
  WindowFixture(const WindowFixture&) = delete;
  WindowFixture& operator=(const WindowFixture&) = delete;

  // Ends the program as the user does and starts it again on the same folders and option
  // store; true when the program ended and the new window is up. `end` (File > Exit when
  // none) runs in the program's event loop, which returns as it does in main() once the
  // program quits; a refused end fails the restart.
  bool Restart(const std::function<void()>& end = {}) {
    bool ended = false;
    QTimer::singleShot(0, frame, [&] {
      if (end) {
        end();
      } else {
        frame->Action(cmd::kAppExit)->trigger();
      }
      ended = frame->IsExiting();
      if (!ended) QCoreApplication::exit(1);
    });
    QTimer stuck;  // an end that never comes fails the restart instead of hanging it
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    stuck.start(30000);
    if (QApplication::exec() != 0 || !ended) return false;
    frame = nullptr;
    app.reset();
    if (!Start()) return false;
    BindCable();
    return true;
  }

  bool Start() {
    app = std::make_unique<CNewQuarnApp>(env);
    if (!app->InitInstance()) return false;
    frame = app->mainWindow();
    // The 500 ms tick would watch the cable and change menus, tables and the gate on its
    // own; window tests tick when they mean to (OnTimer(25)).
    frame->Timer()->stop();
    return true;
  }
  void BindCable() {
    app->BindD2xx(quarn::vgba::VirtualCable::EntryPoints());
    app->SetClock(&cable.Clock());
  }

  // Lets the window thread run until `done` holds or `ms` have passed; true when it holds.
  static bool RunUntil(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QTest::qWait(5);
    }
    return done();
  }
};
