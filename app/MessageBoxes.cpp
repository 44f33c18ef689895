/*
 * Routes every engine message to a modal Qt box, or to stderr when no application object exists
 * yet.
 */
#include "app/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdio>

#include "link/UserMessages.h"

namespace {

void ShowOnWindowThread(const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption.isEmpty() ? QStringLiteral("NewQuarn") : caption,
                  text, QMessageBox::Ok);
  box.exec();
}

}  // namespace

void InstallMessageBoxes() {
  quarn::SetMessageBoxHandler([](const std::string& text, const std::string& caption) {
    const QString qText = QString::fromStdString(text);
    const QString qCaption = QString::fromStdString(caption);
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
      std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
      return;
    }
    // On the window thread the box runs at once, because a blocking queued call made from that
    // thread would deadlock.
    if (QThread::currentThread() == app->thread()) {
      ShowOnWindowThread(qText, qCaption);
      return;
    }
    // A job thread waits until the user has read its message, as a Windows message box would.
    QMetaObject::invokeMethod(
        app, [&] { ShowOnWindowThread(qText, qCaption); }, Qt::BlockingQueuedConnection);
  });
}
