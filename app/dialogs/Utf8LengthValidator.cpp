/*
 * Tracks a shrinking byte ceiling so that an over-long text can only get shorter.
 */
#include "app/dialogs/Utf8LengthValidator.h"

Utf8LengthValidator::Utf8LengthValidator(qsizetype maxBytes, qsizetype startBytes, QObject* parent)
    : QValidator(parent), m_maxBytes(maxBytes), m_allowedBytes(startBytes) {}

// Within the limit, the ceiling follows the text. Above the limit, the text passes as Intermediate
// only if it is no longer than the last one. With a limit of 20 and a start of 23 bytes, deleting
// down to 22 passes, but typing back up to 23 is refused.
QValidator::State Utf8LengthValidator::validate(QString& input, int&) const {
  const qsizetype bytes = input.toUtf8().size();
  if (bytes <= m_maxBytes) {
    m_allowedBytes = bytes;
    return Acceptable;
  }
  if (bytes > m_allowedBytes) return Invalid;
  m_allowedBytes = bytes;
  return Intermediate;
}
