/*
 * The shared checks and messages of the cart commands. Each check that fails shows its own
 * message, so a caller only has to return on false.
 */
#include "app/commands/CartCommandChecks.h"

#include <QFile>

#include "app/NewQuarnApp.h"
#include "cart/CartFolders.h"
#include "link/UserMessages.h"

namespace {

constexpr const char* kCaption = "Quarn Flash";

}  // namespace

bool CheckCartLink(const CNewQuarnApp& app) {
  if (app.AllLinkFlags()) return true;
  ShowMessageBox("Abnormal status!", kCaption);
  return false;
}

bool TakeFirstName(const std::vector<std::string>& names, std::string& name) {
  if (names.empty()) {
    ShowMessageBox("No Game or File selected!", kCaption);
    return false;
  }
  name = names.front();
  return true;
}

void ShowNotInTable(const std::string& name) {
  ShowStatusText("File  " + name + " not exist!...");
}

void ShowNoGameSelected() {
  ShowMessageBox("No Game selected!", kCaption);
}

QString DefaultFolder() {
  // Decodes with Qt's local file-name encoding, the reverse of the QFile::encodeName that the
  // commands use for paths handed on as bytes.
  return QFile::decodeName(QByteArray::fromStdString(g_szDefaultDir.Get()));
}
