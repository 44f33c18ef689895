// The dialogs' editable combo boxes whose lists are shown sorted: the edit field takes any
// text, the list offers fixed names.
#pragma once

#include <QComboBox>
#include <QStringList>

// An editable box that never adds what is typed to its list.
QComboBox* MakeSortedComboBox(const char* objectName);
// Replaces the list with `items`, sorted.
void FillSorted(QComboBox& box, QStringList items);
// Shows `text` in the edit field, selecting the list item that equals it, if any.
void SetComboText(QComboBox& box, const QString& text);
