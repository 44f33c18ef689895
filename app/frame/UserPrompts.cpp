/*
 * Keeps one process-wide UserPrompts object, created on first use as the desktop dialogs, and lets
 * it be swapped. Prompts() hands out a reference to whatever is installed; ReplacePrompts puts a
 * new one in and returns the old, so a caller can put that back later.
 */
#include "app/frame/UserPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <utility>

namespace {

// Each dialog is owned by the window active when it is asked; with no active window it has no
// owner.
QWidget* Owner() {
  return QApplication::activeWindow();
}

// The desktop's own dialogs.
class DesktopPrompts : public UserPrompts {
 public:
  bool AskYesNo(const QString& text, const QString& caption, bool defaultYes) override {
    return QMessageBox::question(Owner(), caption, text, QMessageBox::Yes | QMessageBox::No,
                                 defaultYes ? QMessageBox::Yes : QMessageBox::No) ==
           QMessageBox::Yes;
  }
  bool AskOkCancel(const QString& text, const QString& caption) override {
    // OK is the default button.
    return QMessageBox::question(Owner(), caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
  }
  QStringList OpenFileNames(const QString& caption, const QString& folder,
                            const QString& filter) override {
    return QFileDialog::getOpenFileNames(Owner(), caption, folder, filter);
  }
  QString OpenFileName(const QString& caption, const QString& folder,
                       const QString& filter) override {
    return QFileDialog::getOpenFileName(Owner(), caption, folder, filter);
  }
  QString SaveFileName(const QString& caption, const QString& suggested,
                       const QString& filter) override {
    return QFileDialog::getSaveFileName(Owner(), caption, suggested, filter);
  }
  int Exec(QDialog& dialog) override { return dialog.exec(); }
};

std::unique_ptr<UserPrompts>& Current() {
  // A function-local static built on the first call, so a default exists before any replacement.
  static std::unique_ptr<UserPrompts> prompts = std::make_unique<DesktopPrompts>();
  return prompts;
}

}  // namespace

UserPrompts& Prompts() {
  return *Current();
}

std::unique_ptr<UserPrompts> ReplacePrompts(std::unique_ptr<UserPrompts> prompts) {
  // Null never leaves the slot empty: a fresh desktop object takes its place, so Prompts() always
  // dereferences a live object.
  if (!prompts) prompts = std::make_unique<DesktopPrompts>();
  return std::exchange(Current(), std::move(prompts));
}
