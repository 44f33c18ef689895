// Answers the window's questions and file choices from lists the test fills, and records
// what was asked. Put in place with Install(); the desktop's dialogs come back when it ends.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

#include "app/frame/UserPrompts.h"

class ScriptedPrompts : public UserPrompts {
 public:
  struct Asked {
    QString kind;  // "yesno", "okcancel", "open", "openmany", "save", "dialog"
    QString text;  // the question, or the dialog's caption
    QString caption;
    QString detail;  // a file dialog's folder or suggested name; a dialog's class name
    bool defaultYes = false;  // a Yes/No question's default button
  };

  // The answers, used front first; an empty list answers No / Cancel / nothing.
  std::deque<bool> yesNo;
  std::deque<bool> okCancel;
  std::deque<QStringList> files;  // for OpenFileNames, OpenFileName (first) and SaveFileName
  // Fills in and closes the program's own dialogs; returns the dialog's result.
  std::deque<std::function<int(QDialog&)>> dialogs;
  QList<Asked> asked;

  bool AskYesNo(const QString& text, const QString& caption, bool defaultYes) override {
    asked << Asked{"yesno", text, caption, {}, defaultYes};
    return Take(yesNo, false);
  }
  bool AskOkCancel(const QString& text, const QString& caption) override {
    asked << Asked{"okcancel", text, caption, {}};
    return Take(okCancel, false);
  }
  QStringList OpenFileNames(const QString& caption, const QString& folder,
                            const QString&) override {
    asked << Asked{"openmany", caption, caption, folder};
    return Take(files, QStringList());
  }
  QString OpenFileName(const QString& caption, const QString& folder, const QString&) override {
    asked << Asked{"open", caption, caption, folder};
    const QStringList chosen = Take(files, QStringList());
    return chosen.isEmpty() ? QString() : chosen.first();
  }
  QString SaveFileName(const QString& caption, const QString& suggested, const QString&) override {
    asked << Asked{"save", caption, caption, suggested};
    const QStringList chosen = Take(files, QStringList());
    return chosen.isEmpty() ? QString() : chosen.first();
  }
  int Exec(QDialog& dialog) override {
    asked << Asked{"dialog", dialog.windowTitle(), dialog.windowTitle(),
                   QString::fromLatin1(dialog.metaObject()->className())};
    auto answer = Take(dialogs, std::function<int(QDialog&)>());
    return answer ? answer(dialog) : static_cast<int>(QDialog::Rejected);
  }

 private:
  template <typename T>
  static T Take(std::deque<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
  }
};

// Puts a ScriptedPrompts in place for the life of this object.
class ScriptedPromptsScope {
 public:
  ScriptedPromptsScope() {
    auto prompts = std::make_unique<ScriptedPrompts>();
    m_prompts = prompts.get();
    ReplacePrompts(std::move(prompts));
  }
  ~ScriptedPromptsScope() { ReplacePrompts(nullptr); }
  ScriptedPromptsScope(const ScriptedPromptsScope&) = delete;
  ScriptedPromptsScope& operator=(const ScriptedPromptsScope&) = delete;
  ScriptedPrompts* operator->() const { return m_prompts; }
  ScriptedPrompts& operator*() const { return *m_prompts; }

 private:
  ScriptedPrompts* m_prompts;
};
