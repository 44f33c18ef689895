// Keeps a text field within a number of bytes of UTF-8, as the record it fills stores them:
// typing or pasting past the limit is refused, so a character is never cut in half. A text
// that was already longer when the field was filled may still be shortened.
#pragma once

#include <QValidator>

class Utf8LengthValidator : public QValidator {
 public:
  // `startBytes`: the UTF-8 length of the text the field starts with.
  Utf8LengthValidator(qsizetype maxBytes, qsizetype startBytes, QObject* parent);

  State validate(QString& input, int& position) const override;

 private:
  qsizetype m_maxBytes;
  mutable qsizetype m_allowedBytes;
};
