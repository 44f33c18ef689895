// The main window's commands in one table: identifier, the menu that shows it, its text,
// keys and prompt, its handler and how it is enabled. Menus, toolbar, keys and the pop-up
// menu are all built from it. A command whose handler is not there yet stays disabled.
#pragma once

#include <span>

#include "app/frame/MenuState.h"

class CMainFrame;
using CommandHandler = void (CMainFrame::*)();

enum class MenuPlace { kFile, kGame, kFileFolder, kTools, kOptions, kHelp, kTray, kPopup, kNone };

struct CommandRow {
  int id;
  MenuPlace menu;
  const char* submenu;  // "Original Cart", "Speed Mode", or null
  const char* text;     // as the menu shows it; after a tab, the key hint the menu names
  const char* keys;     // keys that send it, ';' between two; null for none
  const char* prompt;   // the status bar's text while the item is highlighted; null for none
  CommandHandler handler;
  Enabling enabling;
  bool separatorBefore;
  bool checkable;
};

// A toolbar button: the command, its label and the name of its picture.
struct ToolbarButton {
  int id;
  const char* label;
  const char* picture;
};

// A picture of a command without a toolbar button, shown beside its menu item.
struct CommandPicture {
  int id;
  const char* picture;
};

// Every command, menus in their order.
std::span<const CommandRow> CommandTable();
// The toolbar's eight buttons in their order.
std::span<const ToolbarButton> ToolbarButtons();
// The name of the picture of `id` (its button's, else its menu picture's), or null when it
// has none.
const char* PictureOf(int id);
// The row of `id`, or null.
const CommandRow* FindCommand(int id);
// The menus' titles in their order (File, Game, File Folder, Tools, Options, Help).
const char* MenuTitle(MenuPlace place);
