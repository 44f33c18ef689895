// What the cart list's commands check before they act, and again after each of their
// dialogs: the link, the GBA client and the cart all present, and a row to act on.
#pragma once

#include <QString>

#include <string>
#include <vector>

class CNewQuarnApp;

// True while the three link flags hold; otherwise "Abnormal status!" says so.
bool CheckCartLink(const CNewQuarnApp& app);
// The topmost of the names; without one "No Game or File selected!" says so and the
// result is false.
bool TakeFirstName(const std::vector<std::string>& names, std::string& name);
// The status line for a name that the file table does not hold.
void ShowNotInTable(const std::string& name);
// The message of a command that needs a game.
void ShowNoGameSelected();
// The default folder, the initial folder of every file dialog of the cart commands.
QString DefaultFolder();
