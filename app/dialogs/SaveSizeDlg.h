// The save-size dialog ("Save Size Change"): an editable box with the five sizes, its list
// sorted by text, that starts with the game's current size as text. OK takes only a text
// equal to one of the five sizes; any other text brings a message and the dialog stays open.
#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;

class CSaveSizeDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CSaveSizeDlg(const QString& size, QWidget* parent = nullptr);

  QComboBox* SizeBox() const { return m_sizeBox; }
  // The size chosen, in bits; valid once the dialog ended with OK.
  std::uint32_t SaveSizeBits() const { return m_nSaveSizeBits; }
  void OnOK();

 private:
  QComboBox* m_sizeBox = nullptr;
  std::uint32_t m_nSaveSizeBits = 0;
};
