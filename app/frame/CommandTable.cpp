/*
 * Holds the window's commands as constant tables and answers lookups into them: one row per
 * command for menus, keys and handlers, the toolbar's buttons in order, and menu pictures for
 * commands that have no button. The tables have static storage, so the spans and row pointers
 * handed out stay valid for the whole program. Each lookup scans its table linearly by id. The
 * toolbar table is searched before the menu pictures, so a command listed in both gets its
 * button's picture. MenuTitle turns a row's menu place into the title that menu is built under.
 */
#include "app/frame/CommandTable.h"

#include <algorithm>
#include <array>

#include "app/frame/CommandIds.h"
#include "app/frame/MainFrame.h"

namespace {

using E = Enabling;
using M = MenuPlace;
using F = CMainFrame;

// A command that another part of the window has not built yet has no handler: it stays
// disabled on every route until its handler is put in its row.
constexpr CommandHandler kNotBuilt = nullptr;

// Rows are grouped by menu in the order the menus are built, and a submenu's items sit next to
// each other under the same submenu text, as the four Original Cart sizes do. Each id appears
// once, so FindCommand's first match is the only match. A keys field with ';' carries two keys:
// Delete Save is sent by both Ctrl+V and Shift+Ins. Rows under kNone have empty text and no menu.
// Some of them are reached by keys, as F6 and Shift+F6 move between panes; the others are reached
// only through their id.
const CommandRow kCommands[] = {
    // id, menu, submenu, text, keys, prompt, handler, enabling, separator before, checkable
    {cmd::kFileAdd, M::kFile, nullptr, "&Add...\tCtrl+A", nullptr, nullptr, &F::OnFileAdd, E::kCart,
     false, false},
    {cmd::kFileDelete, M::kFile, nullptr, "&Delete\tCtrl+D", "Del", nullptr, &F::OnFileDelete,
     E::kCart, false, false},
    {cmd::kUpdateAll, M::kFile, nullptr, "Update All", nullptr, nullptr, &F::OnUpdateAll, E::kCart,
     false, false},
    {cmd::kChangeName, M::kFile, nullptr, "Change Name...(F2)", "F2", "change file name ",
     &F::OnChangeName, E::kCart, false, false},
    {cmd::kOriginalCart32, M::kFile, "Original Cart", "32Mb", nullptr, "Back up original cart",
     &F::OnOriginalCart32, E::kOriginalCart, false, false},
    {cmd::kOriginalCart64, M::kFile, "Original Cart", "64Mb", nullptr, nullptr,
     &F::OnOriginalCart64, E::kOriginalCart, false, false},
    {cmd::kOriginalCart128, M::kFile, "Original Cart", "128Mb", nullptr, nullptr,
     &F::OnOriginalCart128, E::kOriginalCart, false, false},
    {cmd::kOriginalCart256, M::kFile, "Original Cart", "256Mb", nullptr, nullptr,
     &F::OnOriginalCart256, E::kOriginalCart, false, false},
    {cmd::kAppExit, M::kFile, nullptr, "E&xit", nullptr, "Quit the application", &F::OnAppExit,
     E::kAlways, true, false},

    {cmd::kBackupGame, M::kGame, nullptr, "&BackUp Game...\tCtrl+B", nullptr, nullptr,
     &F::OnBackupGame, E::kCart, false, false},
    // The item names no key: Ctrl+V belongs to Delete Save.
    {cmd::kBackupSave, M::kGame, nullptr, "Backup Sa&ve...", nullptr, nullptr, &F::OnBackupSave,
     E::kCart, true, false},
    {cmd::kUpdateSave, M::kGame, nullptr, "&Update Save...\tCtrl+C", nullptr, nullptr,
     &F::OnUpdateSave, E::kCart, false, false},
    {cmd::kDeleteSave, M::kGame, nullptr, "&Delete Save\tCtrl+V", "Ctrl+V;Shift+Ins",
     "Insert Clipboard contents", &F::OnDeleteSave, E::kCart, false, false},
    {cmd::kSaveSize, M::kGame, nullptr, "Save Size...(F3)", "F3", "change save size",
     &F::OnSaveSize, E::kCart, true, false},

    {cmd::kFolderBackup, M::kFileFolder, nullptr, "Backup", nullptr, nullptr, &F::OnFolderBackup,
     E::kCart, false, false},

    {cmd::kRefresh, M::kTools, nullptr, "Refresh", nullptr, nullptr, &F::OnRefresh, E::kCart, false,
     false},
    {cmd::kFormat, M::kTools, nullptr, "Format...", nullptr, nullptr, &F::OnFormat, E::kCart, false,
     false},
    {cmd::kUpdateLoader, M::kTools, nullptr, "Update Loader", nullptr, nullptr, &F::OnUpdateLoader,
     E::kCart, false, false},
    {cmd::kResetGba, M::kTools, nullptr, "Reset GBA", nullptr, nullptr, &F::OnResetGba, E::kCart,
     false, false},
    {cmd::kUpdateLinkerLogo, M::kTools, nullptr, "Update Linker Logo...", nullptr, nullptr,
     &F::OnUpdateLinkerLogo, E::kLinkerLogo, true, false},
    {cmd::kUpdateLogo, M::kTools, nullptr, "Update Logo...", nullptr, nullptr, &F::OnUpdateLogo,
     E::kCart, false, false},
    {cmd::kRestoreSystem, M::kTools, nullptr, "Restore System", nullptr, "Restore File System",
     &F::OnRestoreSystem, E::kRestore, false, false},

    {cmd::kRunAtStartup, M::kOptions, nullptr, "Run at startup", nullptr, nullptr,
     &F::OnRunAtStartup, E::kAlways, false, true},
    {cmd::kDefaultDir, M::kOptions, nullptr, "Default Dir...", nullptr, nullptr, &F::OnDefaultDir,
     E::kAlways, false, false},
    {cmd::kIgf, M::kOptions, nullptr, "IGF", nullptr, "In Game Function", &F::OnIgf, E::kAlways,
     false, true},
    {cmd::kSpeedFull, M::kOptions, "Speed Mode", "Full", nullptr, nullptr, &F::OnSpeedFull,
     E::kAlways, false, true},
    {cmd::kSpeedCompatible, M::kOptions, "Speed Mode", "Compatibilty", nullptr, nullptr,
     &F::OnSpeedCompatible, E::kAlways, false, true},
    {cmd::kAutoBackupSave, M::kOptions, nullptr, "Auto Backup Save", nullptr, nullptr,
     &F::OnAutoBackupSave, E::kAlways, false, true},

    {cmd::kCartInfo, M::kHelp, nullptr, "Quarn information", nullptr, nullptr, &F::OnCartInfo,
     E::kAlways, false, false},
    {cmd::kAppAbout, M::kHelp, nullptr, "&About Quarn...", nullptr,
     "Display program information, version number and copyright", &F::OnAppAbout, E::kAlways, false,
     false},

    {cmd::kTrayRestore, M::kTray, nullptr, "Restore", nullptr, nullptr, &F::OnTrayRestore,
     E::kAlways, false, false},
    {cmd::kTrayExit, M::kTray, nullptr, "Exit", nullptr, nullptr, &F::OnTrayExit, E::kAlways, false,
     false},

    {cmd::kPopupDelete, M::kPopup, nullptr, "Delete", nullptr, nullptr, &F::OnPopupDelete,
     E::kPopup, false, false},
    {cmd::kPopupChangeName, M::kPopup, nullptr, "Change Name...", nullptr, nullptr,
     &F::OnPopupChangeName, E::kPopup, false, false},
    {cmd::kPopupSaveSize, M::kPopup, nullptr, "Save Size...", nullptr, nullptr, &F::OnPopupSaveSize,
     E::kPopup, false, false},
    {cmd::kPopupBackupSave, M::kPopup, nullptr, "Backup Save...", nullptr, nullptr,
     &F::OnPopupBackupSave, E::kPopup, false, false},

    {cmd::kRunAtStartupNoCheck, M::kNone, nullptr, "", nullptr, nullptr, &F::OnRunAtStartupNoCheck,
     E::kAlways, false, false},
    {cmd::kDefaultDirUnlisted, M::kNone, nullptr, "", nullptr, nullptr, &F::OnDefaultDirUnlisted,
     E::kAlways, false, false},
    {cmd::kRebuildBadBlockMap, M::kNone, nullptr, "", nullptr, nullptr, &F::OnRebuildBadBlockMap,
     E::kCart, false, false},
    {cmd::kNextPane, M::kNone, nullptr, "", "F6", nullptr, &F::OnNextPane, E::kAlways, false,
     false},
    {cmd::kPrevPane, M::kNone, nullptr, "", "Shift+F6", nullptr, &F::OnPrevPane, E::kAlways, false,
     false},
};

// The buttons in the order the toolbar shows them. The label is the button's own text, separate
// from the menu item's, and the third field is the picture name that PictureOf returns for that
// command.
const ToolbarButton kToolbar[] = {
    {cmd::kFileAdd, "Add", "add"},
    {cmd::kFileDelete, "Delete", "delete"},
    {cmd::kUpdateAll, "Update ALL", "updateall"},
    {cmd::kRefresh, "Refresh", "refresh"},
    {cmd::kFormat, "Format", "format"},
    {cmd::kResetGba, "Reset", "reset"},
    {cmd::kBackupSave, "Backup Save", "backupsave"},
    {cmd::kUpdateSave, "Update Save", "updatesave"},
};

// The pictures that the menus show beside the commands that have no toolbar button.
const CommandPicture kMenuPictures[] = {
    {cmd::kChangeName, "rename"},
    {cmd::kOriginalCart32, "originalcart"},
    {cmd::kOriginalCart64, "originalcart"},
    {cmd::kOriginalCart128, "originalcart"},
    {cmd::kOriginalCart256, "originalcart"},
    {cmd::kAppExit, "exit"},
    {cmd::kBackupGame, "backupgame"},
    {cmd::kDeleteSave, "deletesave"},
    {cmd::kSaveSize, "savesize"},
    {cmd::kFolderBackup, "folderbackup"},
    {cmd::kUpdateLoader, "updateloader"},
    {cmd::kUpdateLinkerLogo, "linkerlogo"},
    {cmd::kUpdateLogo, "logo"},
    {cmd::kRestoreSystem, "restore"},
    {cmd::kDefaultDir, "defaultdir"},
    {cmd::kCartInfo, "info"},
    {cmd::kAppAbout, "about"},
};

}  // namespace

// The span covers the whole static array, so its size follows the rows above and it never dangles.
std::span<const CommandRow> CommandTable() {
  return kCommands;
}

std::span<const ToolbarButton> ToolbarButtons() {
  return kToolbar;
}

// Searches the toolbar first, so a button's picture wins. For example, kFileAdd gives "add";
// kChangeName, which has no button, gives "rename"; and kTrayExit, which is in neither table,
// gives null.
const char* PictureOf(int id) {
  for (const ToolbarButton& button : kToolbar) {
    if (button.id == id) return button.picture;
  }
  // This table is reached only for ids without a toolbar button; the four Original Cart sizes
  // share one picture name.
  for (const CommandPicture& picture : kMenuPictures) {
    if (picture.id == id) return picture.picture;
  }
  return nullptr;
}

// A linear scan that returns the first row with the id. The pointer is into the static table, so
// it stays valid. An id not in the table, such as 0, gives null.
const CommandRow* FindCommand(int id) {
  const auto* row = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [id](const CommandRow& r) { return r.id == id; });
  return row == std::end(kCommands) ? nullptr : row;
}

// The six menu-bar places come back in the bar's order. The tray and pop-up places come back with
// their menus' own names.
const char* MenuTitle(MenuPlace place) {
  switch (place) {
    case MenuPlace::kFile:
      return "&File";
    case MenuPlace::kGame:
      return "&Game";
    case MenuPlace::kFileFolder:
      return "&File Folder";
    case MenuPlace::kTools:
      return "Tools";
    case MenuPlace::kOptions:
      return "Options";
    case MenuPlace::kHelp:
      return "&Help";
    case MenuPlace::kTray:
      return "Tray_Menu";
    case MenuPlace::kPopup:
      return "POPUP_GAME";
    case MenuPlace::kNone:
      break;
  }
  // Reached for kNone, whose rows belong to no menu, and for any value no case names. The caller
  // therefore always gets a string, never null.
  return "";
}
