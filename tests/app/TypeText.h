// Typing into a field a character at a time, as a keyboard with those characters would: each
// character goes through the field's own checks, which a set text passes by.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

inline void TypeText(QWidget* field, const QString& text) {
  for (const QChar ch : text)
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
