// The program's own pictures (SVG files under res/icons, built into the program) as icons:
// the toolbar's buttons with a drawn disabled form, the tray's and the outlook bar's.
#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

// The toolbar's picture size.
constexpr QSize kButtonPictureSize(42, 35);

// The picture `name` (without ".svg"), with a paler grey form for the disabled state.
QIcon ButtonIcon(const QString& name);
