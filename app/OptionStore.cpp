/*
 * Stores each option either as a key in a per-user INI file or, for run-at-startup, as a desktop
 * entry file, and reports an option as on when its key or file exists. Set and Clear dispatch on
 * the option: SettingsKey gives the INI key, and RunAtStartup goes to the autostart methods
 * instead. Every call opens its own QSettings on the stored file. SetSetting and ClearSetting
 * restore Qt's shared cache when a sync fails.
 */
#include "app/OptionStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <utility>

namespace {

constexpr const char* kOrganisation = "NewQuarn";
constexpr const char* kApplication = "NewQuarn";

// Empty for RunAtStartup, which has no INI key; IsSet, Set and Clear route that option elsewhere
// before calling this.
QString SettingsKey(OptionValue value) {
  switch (value) {
    case OptionValue::Igf:
      return QStringLiteral("QuarnIGF");
    case OptionValue::AutoBackupSave:
      return QStringLiteral("QuarnSAVE");
    case OptionValue::Speed:
      return QStringLiteral("QuarnSpeed");
    case OptionValue::Restore:
      return QStringLiteral("QuarnRestore");
    case OptionValue::RunAtStartup:
      break;
  }
  return {};
}

// Creates every missing folder above the file; true when the folder exists afterwards, also when
// it already did.
bool ParentFolderExists(const QString& file) {
  return QDir().mkpath(QFileInfo(file).absolutePath());
}

}  // namespace

QString OptionValueName(OptionValue value) {
  return value == OptionValue::RunAtStartup ? QStringLiteral("Quarn") : SettingsKey(value);
}

COptionStore::Location COptionStore::DefaultLocation() {
  // The INI path comes from a QSettings built only to ask Qt where a user-scope file of this
  // organisation and application lives.
  Location where;
  where.settingsFile =
      QSettings(QSettings::IniFormat, QSettings::UserScope, kOrganisation, kApplication).fileName();
  where.autostartFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/autostart/Quarn.desktop");
  where.programPath = QCoreApplication::applicationFilePath();
  return where;
}

COptionStore::COptionStore(Location location) : m_location(std::move(location)) {}

bool COptionStore::IsSet(OptionValue value) const {
  if (value == OptionValue::RunAtStartup) {
    return QFileInfo::exists(m_location.autostartFile);
  }
  QSettings settings(m_location.settingsFile, QSettings::IniFormat);
  // An unreadable or malformed file counts as every option off.
  return settings.status() == QSettings::NoError && settings.contains(SettingsKey(value));
}

QString COptionStore::Text(const QString& key) const {
  QSettings settings(m_location.settingsFile, QSettings::IniFormat);
  return settings.value(key).toString();
}

bool COptionStore::SetText(const QString& key, const QString& text) {
  return SetSetting(key, text);
}

bool COptionStore::Set(OptionValue value) {
  return value == OptionValue::RunAtStartup
             ? WriteAutostartEntry()
             : SetSetting(SettingsKey(value), m_location.programPath);
}

bool COptionStore::Clear(OptionValue value) {
  return value == OptionValue::RunAtStartup ? RemoveAutostartEntry()
                                            : ClearSetting(SettingsKey(value));
}

bool COptionStore::SetSetting(const QString& key, const QString& text) {
  QSettings settings(m_location.settingsFile, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) {
    return false;
  }
  // The old state is noted before the write so that a failed sync can restore it.
  const bool wasSet = settings.contains(key);
  const QVariant previous = settings.value(key);
  settings.setValue(key, text);
  settings.sync();
  if (settings.status() == QSettings::NoError) {
    return true;
  }
  // Qt keeps unsaved changes in a cache shared by every QSettings of this file: take the
  // change back so that the next reader sees the store as it really is.
  if (wasSet) {
    settings.setValue(key, previous);
  } else {
    settings.remove(key);
  }
  return false;
}

bool COptionStore::ClearSetting(const QString& key) {
  QSettings settings(m_location.settingsFile, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) {
    return false;
  }
  // Nothing to remove means no write and a true result, so clearing twice is harmless.
  if (!settings.contains(key)) {
    return true;
  }
  const QVariant previous = settings.value(key);
  settings.remove(key);
  settings.sync();
  if (settings.status() == QSettings::NoError) {
    return true;
  }
  // Puts the value back in the shared cache after a failed sync, as SetSetting does.
  settings.setValue(key, previous);
  return false;
}

bool COptionStore::WriteAutostartEntry() {
  const QString& file = m_location.autostartFile;
  if (!ParentFolderExists(file)) {
    return false;
  }
  // QSaveFile writes beside the target and renames on commit, so an existing entry stays whole
  // until then.
  QSaveFile entry(file);
  if (!entry.open(QIODevice::WriteOnly)) {
    return false;
  }
  // Example: a program at /opt/q gives the line Exec="/opt/q", quoted by DesktopExecValue.
  const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=NewQuarn\nExec=") +
                       DesktopExecValue(m_location.programPath) + QStringLiteral("\n");
  entry.write(text.toUtf8());
  return entry.commit();
}

bool COptionStore::RemoveAutostartEntry() {
  const QString& file = m_location.autostartFile;
  // QFileInfo::exists follows links, so a link whose target is gone reads as absent; the isSymLink
  // test still removes it.
  if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink()) {
    return true;
  }
  return QFile::remove(file);
}

QString DesktopExecValue(const QString& programPath) {
  // Inside a quoted argument ", `, $ and \ are escaped with a backslash; % starts a field
  // code, so it is doubled. The whole value is then a string value, whose own escapes
  // (backslash, line ends, tab) apply on top.
  QString quoted = QStringLiteral("\"");
  // Example: /opt/a b$c becomes "/opt/a b\$c", and 50% becomes 50%%.
  for (const QChar c : programPath) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
      quoted += u'\\';
    } else if (c == u'%') {
      quoted += u'%';
    }
    quoted += c;
  }
  quoted += u'"';
  QString value;
  // Second pass: the backslash added above is doubled, so the example ends as "/opt/a b\\$c" in
  // the file.
  for (const QChar c : quoted) {
    if (c == u'\\') {
      value += QStringLiteral("\\\\");
    } else if (c == u'\n') {
      value += QStringLiteral("\\n");
    } else if (c == u'\r') {
      value += QStringLiteral("\\r");
    } else if (c == u'\t') {
      value += QStringLiteral("\\t");
    } else {
      value += c;
    }
  }
  return value;
}
