/*
 * Builds the cheat-entry dialog's controls at fixed dialog-unit positions and moves texts between
 * them and the public members. The constructor only lays the controls out. OnInitDialog must run
 * after the caller has set the members: it fills the width list, sizes the description's byte
 * validator from m_strDescription and copies the members into the controls. OK goes through
 * accept, which copies the controls back before the dialog ends; Cancel leaves the members as the
 * caller set them.
 */
#include "app/dialogs/IGFParaDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/CheatRowText.h"
#include "app/dialogs/DialogUnits.h"
#include "app/dialogs/SortedComboBox.h"
#include "app/dialogs/Utf8LengthValidator.h"

namespace {

// Parents the widget to the dialog and converts the rectangle from dialog units, so the layout
// scales with the dialog's font; the widget is returned so it can be stored in one expression.
template <typename Widget>
Widget* Place(QDialog* dialog, Widget* widget, const DialogUnits& du, QRect rect) {
  widget->setParent(dialog);
  widget->setGeometry(du.Rect(rect.x(), rect.y(), rect.width(), rect.height()));
  return widget;
}

QLineEdit* Edit(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QLatin1String(name));
  return edit;
}

}  // namespace

CIGFParaDialog::CIGFParaDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Dialog"));
  const DialogUnits du(font());
  // The size is fixed, so the hand-placed controls never need to move.
  setFixedSize(du.Size(286, 107));
  auto* ok = Place(this, new QPushButton(QStringLiteral("OK")), du, {229, 7, 50, 14});
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  auto* cancel = Place(this, new QPushButton(QStringLiteral("Cancel")), du, {229, 24, 50, 14});
  cancel->setObjectName(QStringLiteral("cancel"));
  Place(this, new QLabel(QStringLiteral("Description:")), du, {49, 73, 52, 13});
  Place(this, new QLabel(QStringLiteral("Address(Hex):")), du, {46, 15, 56, 14});
  Place(this, new QLabel(QStringLiteral("Value(Hex):")), du, {53, 33, 46, 15});
  Place(this, new QLabel(QStringLiteral("Data Width:")), du, {52, 53, 48, 17});
  m_width = Place(this, MakeSortedComboBox("width"), du, {107, 54, 96, 12});
  m_address = Place(this, Edit("address"), du, {107, 14, 97, 13});
  m_value = Place(this, Edit("value"), du, {107, 33, 97, 13});
  m_description = Place(this, Edit("description"), du, {107, 74, 97, 13});
  connect(ok, &QPushButton::clicked, this, &CIGFParaDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CIGFParaDialog::reject);
}

void CIGFParaDialog::OnInitDialog() {
  // The list is filled before DoDataExchange because FillSorted clears the box; in the other order
  // it would wipe the width text just shown.
  FillSorted(*m_width, {QStringLiteral("BYTE"), QStringLiteral("WORD"), QStringLiteral("DWORD")});
  // The description takes what a cheat row keeps, so the field shows what the cart gets.
  m_description->setValidator(
      new Utf8LengthValidator(kDescriptionBytes, m_strDescription.toUtf8().size(), m_description));
  // The validator's start length comes from the preset description, so a preset longer than
  // kDescriptionBytes can still be shortened but not lengthened.
  DoDataExchange(false);
}

void CIGFParaDialog::accept() {
  DoDataExchange(true);
  QDialog::accept();
}

// Save reads the four controls into the members; load writes the members to the controls, with the
// width going through SetComboText so a text that is not in the list still shows.
void CIGFParaDialog::DoDataExchange(bool save) {
  if (save) {
    m_strAddress = m_address->text();
    m_strDescription = m_description->text();
    m_strWidth = m_width->currentText();
    m_strValue = m_value->text();
    return;
  }
  m_address->setText(m_strAddress);
  m_description->setText(m_strDescription);
  SetComboText(*m_width, m_strWidth);
  m_value->setText(m_strValue);
}
