/*
 * Reads and replaces dir.ini in the program folder, capping its text at kMaxDefaultDirChars bytes.
 * A read yields nothing on any failure, and a write goes through a QSaveFile, so the old file
 * stays until the commit.
 */
#include "app/DefaultDirFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

QString DirIniPath(const QString& appDir) {
  // appDir must already end with a separator, since none is added here.
  return appDir + QStringLiteral("dir.ini");
}

}  // namespace

bool FitsDefaultDirFile(const std::string& folder) {
  return folder.size() <= static_cast<std::size_t>(kMaxDefaultDirChars);
}

std::optional<std::string> ReadDefaultDirFile(const QString& appDir) {
  QFile file(DirIniPath(appDir));
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  // Read one byte more than allowed: a file that grows or lies about its size is caught too.
  const QByteArray text = file.read(kMaxDefaultDirChars + 1);
  if (text.isEmpty() || text.size() > kMaxDefaultDirChars || file.error() != QFileDevice::NoError) {
    return std::nullopt;
  }
  return text.toStdString();
}

bool WriteDefaultDirFile(const QString& appDir, const std::string& text) {
  QSaveFile file(DirIniPath(appDir));
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  const auto size = static_cast<qint64>(text.size());
  if (file.write(text.data(), size) != size) {
    // Drops the temporary file, so dir.ini keeps its old text.
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
