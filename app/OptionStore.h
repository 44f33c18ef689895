// Where the user's options live. Each option is one value whose presence alone means
// "on"; a present value holds the program's path. Four live in the program's settings
// file (QSettings, per user); "run at startup" is an XDG autostart entry, since the
// desktop starts what that folder holds at log-on.
#pragma once

#include <QString>

enum class OptionValue {
  RunAtStartup,    // the autostart entry
  Igf,             // "QuarnIGF"
  AutoBackupSave,  // "QuarnSAVE"
  Speed,           // "QuarnSpeed"
  Restore,         // "QuarnRestore"
};

// The value's name as the user sees it in the settings file ("Quarn" for the autostart
// entry, whose file is named after it).
QString OptionValueName(OptionValue value);

class COptionStore {
 public:
  struct Location {
    QString settingsFile;   // an INI file
    QString autostartFile;  // a .desktop file
    QString programPath;    // what a present value holds, and what the desktop starts
  };

  // The per-user settings file of organisation and application "NewQuarn", the autostart
  // folder under ${XDG_CONFIG_HOME:-~/.config}, and this program's path.
  static Location DefaultLocation();

  explicit COptionStore(Location location);

  const Location& location() const { return m_location; }

  // True when the value is present, whatever it holds.
  bool IsSet(OptionValue value) const;
  // The text of a plain setting; empty when it is absent.
  QString Text(const QString& key) const;
  // Stores a plain setting; true when written, else the store is as it was.
  bool SetText(const QString& key, const QString& text);
  // True when the value is stored; on failure the store is as it was.
  bool Set(OptionValue value);
  // True when the value is gone afterwards (also when it was never there); on failure the
  // store is as it was.
  bool Clear(OptionValue value);

 private:
  bool SetSetting(const QString& key, const QString& text);
  bool ClearSetting(const QString& key);
  bool WriteAutostartEntry();
  bool RemoveAutostartEntry();

  Location m_location;
};

// The Exec line's value of a desktop entry that starts the program at this path: the path
// as one quoted argument, escaped so that no character of it can change the command.
QString DesktopExecValue(const QString& programPath);
