// What the start-up tests share: a temporary program folder, option store and lock
// folder, a folder browser that answers as told (a list of answers in turn, then one for
// every further time), and the messages shown.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "app/NewQuarnApp.h"
#include "cart/CartFolders.h"
#include "link/OptionFlags.h"
#include "link/UserMessages.h"

struct StartupFixture {
  QTemporaryDir root;
  QStringList messages;
  QStringList browserTitles;
  QString browserAnswer;
  QStringList browserAnswers;  // answered front first before browserAnswer

  StartupFixture() {
    quarn::SetMessageBoxHandler([this](const std::string& text, const std::string& caption) {
      messages << QString::fromStdString(text);
      lastCaption = QString::fromStdString(caption);
    });
    g_bRunAtStartup = 0;
    g_bIgf = 0;
    g_nSpeedMode = 0;
    g_bAutoBackupSave = 0;
    g_szAppDir.Set("");
    g_szDefaultDir.Set("");
  }
  ~StartupFixture() { quarn::SetMessageBoxHandler({}); }
  StartupFixture(const StartupFixture&) = delete;
  StartupFixture& operator=(const StartupFixture&) = delete;

  QString appDir() const { return root.filePath("data/NewQuarn/"); }
  QString dirIni() const { return appDir() + "dir.ini"; }

  StartupEnvironment Environment() {
    StartupEnvironment env;
    env.options = {root.filePath("config/NewQuarn.conf"), root.filePath("autostart/Quarn.desktop"),
                   "/usr/bin/newquarn"};
    env.appDir = appDir();
    env.lockDir = root.filePath("run");
    env.browseFolder = [this](const QString& title) {
      browserTitles << title;
      return browserAnswers.isEmpty() ? browserAnswer : browserAnswers.takeFirst();
    };
    return env;
  }

  std::unique_ptr<CNewQuarnApp> MakeApp() { return std::make_unique<CNewQuarnApp>(Environment()); }

  // Writes the settings file by hand, as a user editing it would; true when written.
  bool WriteConfig(const QByteArray& bytes) const {
    QDir().mkpath(root.filePath("config"));
    QFile conf(root.filePath("config/NewQuarn.conf"));
    return conf.open(QIODevice::WriteOnly) && conf.write(bytes) == bytes.size();
  }

  void WriteDirIni(const QByteArray& bytes) const {
    QDir().mkpath(appDir());
    QFile f(dirIni());
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
  }
  QByteArray ReadDirIni() const {
    QFile f(dirIni());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  QString lastCaption;
};
