// What the IGF window tests share: answers for the cheat-entry dialog, the IGF dialog's
// controls by name, and files of cheat text.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <string>

#include "app/dialogs/IGFDialog.h"

namespace igf_test {

// Fills the cheat-entry dialog with these texts and presses OK.
inline std::function<int(QDialog&)> EntryAnswer(const QString& address, const QString& value,
                                                const QString& width, const QString& description) {
  // The lambda captures the four texts by value, so the answer can sit in the prompt queue and run
  // later; it finds each field by object name only once the dialog is shown.
  return [=](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("address")->setText(address);
    dialog.findChild<QLineEdit*>("value")->setText(value);
    dialog.findChild<QComboBox*>("width")->setEditText(width);
    dialog.findChild<QLineEdit*>("description")->setText(description);
    // accept() sets the dialog's result to Accepted, and returning result() hands that value to
    // whoever ran the dialog.
    dialog.accept();
    return dialog.result();
  };
}

// The button is found by object name and clicked, so its click handlers run as they would for a
// user's press.
inline void Press(QDialog& dialog, const char* button) {
  dialog.findChild<QPushButton*>(button)->click();
}

inline QCheckBox* IgfBox(QDialog& dialog) {
  return dialog.findChild<QCheckBox*>("igfFunction");
}
inline QComboBox* ResetKeys(QDialog& dialog) {
  return dialog.findChild<QComboBox*>("resetKeys");
}
inline QComboBox* IgfKeys(QDialog& dialog) {
  return dialog.findChild<QComboBox*>("igfKeys");
}
inline QTableWidget* CheatList(QDialog& dialog) {
  return dialog.findChild<QTableWidget*>("cheatList");
}

inline void SelectRow(QDialog& dialog, int row) {
  // Clearing first means no earlier selected row stays selected alongside the new one.
  CheatList(dialog)->clearSelection();
  CheatList(dialog)->selectRow(row);
}

inline void WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  // Truncate drops any earlier, longer content, so the file holds exactly `bytes`.
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

inline std::string ReadBytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as the marker "<missing>", so a test can tell it apart from
  // a file that is empty.
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll().toStdString();
}

}  // namespace igf_test
