// The program: Qt's application object for the event loop, then start-up.
#include <QApplication>

#include "app/MessageBoxes.h"
#include "app/NewQuarnApp.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("NewQuarn"));
  QCoreApplication::setApplicationName(QStringLiteral("NewQuarn"));
  InstallMessageBoxes();
  CNewQuarnApp theApp;
  if (!theApp.InitInstance()) {
    return 1;
  }
  return QApplication::exec();
}
