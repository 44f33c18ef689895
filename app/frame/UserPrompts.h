// Every question and file choice of the window goes through one replaceable object, so tests
// answer them: Yes/No and OK/Cancel questions, the open, save and folder dialogs, and the
// program's own dialogs (rename, save size, IGF), which it runs modally.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QDialog;
class QWidget;

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;

  // Yes/No question; true for Yes. `defaultYes` names the default button.
  virtual bool AskYesNo(const QString& text, const QString& caption, bool defaultYes) = 0;
  // OK/Cancel question; true for OK.
  virtual bool AskOkCancel(const QString& text, const QString& caption) = 0;
  // Open-file dialogs; empty when cancelled. `filter` in Qt's form ("Logo file (*.bmp)").
  virtual QStringList OpenFileNames(const QString& caption, const QString& folder,
                                    const QString& filter) = 0;
  virtual QString OpenFileName(const QString& caption, const QString& folder,
                               const QString& filter) = 0;
  // Save-file dialog that asks before replacing a file; empty when cancelled.
  virtual QString SaveFileName(const QString& caption, const QString& suggested,
                               const QString& filter) = 0;
  // Runs one of the program's dialogs modally; its result (QDialog::Accepted or Rejected).
  virtual int Exec(QDialog& dialog) = 0;
};

// The prompts in use; the desktop's own dialogs unless replaced.
UserPrompts& Prompts();
// Puts `prompts` in place (null restores the desktop's dialogs); returns the old ones.
std::unique_ptr<UserPrompts> ReplacePrompts(std::unique_ptr<UserPrompts> prompts);
