// What the X server itself says about the program's windows, and clicks that reach the
// program through it as a user's do: the server, not Qt, tells whether a window is on the
// screen and which window a place on the screen belongs to.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <optional>

#include "tests/app/WindowFixture.h"

namespace xserver {

// Runs an X client program to its end while the window thread goes on answering; its
// output, or none when it failed or took longer than ten seconds.
inline std::optional<QByteArray> Run(const QString& program, const QStringList& arguments) {
  QProcess client;
  client.start(program, arguments);
  WindowFixture::RunUntil([&] { return client.state() == QProcess::NotRunning; });
  if (client.state() != QProcess::NotRunning) {
    client.kill();
    client.waitForFinished();
    return std::nullopt;
  }
  if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) return std::nullopt;
  return client.readAllStandardOutput();
}

// What the server says of the widget's own X window (xwininfo's lines), or nothing.
inline std::optional<QByteArray> WindowInfo(const QWidget* window) {
  return Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
}

// Whether the widget's own X window is mapped and so are all the windows it lies in: what
// the server draws on the screen.
inline bool IsViewable(const QWidget* window) {
  const auto info = WindowInfo(window);
  return info && info->contains("Map State: IsViewable");
}

// Where the server has put the widget's own X window on the screen: its top left corner,
// which the window manager chose (Qt may learn of it late).
inline std::optional<QPoint> Origin(const QWidget* window) {
  const auto info = WindowInfo(window);
  if (!info) return std::nullopt;
  const auto field = [&](const QByteArray& name) -> std::optional<int> {
    for (const QByteArray& line : info->split('\n')) {
      const QByteArray text = line.trimmed();
      if (text.startsWith(name)) return text.mid(name.size()).trimmed().toInt();
    }
    return std::nullopt;
  };
  const auto x = field("Absolute upper-left X:");
  const auto y = field("Absolute upper-left Y:");
  if (!x || !y) return std::nullopt;
  return QPoint(*x, *y);
}

// The screen point of `at` in `widget`, placed by where the server shows the widget's window.
inline std::optional<QPoint> OnScreen(const QWidget* widget, const QPoint& at) {
  const auto origin = Origin(widget->window());
  if (!origin) return std::nullopt;
  return *origin + widget->mapTo(widget->window(), at);
}

// Works the mouse through the server's input, as the user's hand does: `steps` are xdotool's
// commands (mousemove X Y, mousedown 1, mouseup 1, click 1). Whatever the server shows under
// the pointer gets the buttons. True when the steps were made.
inline bool Mouse(const QStringList& steps) {
  return Run(QStringLiteral("xdotool"), steps).has_value();
}

inline QStringList MoveTo(const QPoint& at) {
  return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
}

// Moves the pointer to `at` (screen coordinates) and clicks the left button there.
inline bool ClickAt(const QPoint& at) {
  return Mouse(MoveTo(at) << QStringLiteral("click") << QStringLiteral("1"));
}

}  // namespace xserver
