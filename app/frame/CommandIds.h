// The command identifiers of the main window: menus, toolbar, keys, the tray menu and the
// cart list's pop-up menu all send these.
#pragma once

namespace cmd {

// File
constexpr int kFileAdd = 32776;
constexpr int kFileDelete = 32777;
constexpr int kUpdateAll = 32778;
constexpr int kChangeName = 32803;
constexpr int kOriginalCart32 = 32815;
constexpr int kOriginalCart64 = 32812;
constexpr int kOriginalCart128 = 32813;
constexpr int kOriginalCart256 = 32814;
constexpr int kAppExit = 57665;
// Game
constexpr int kBackupGame = 32779;
constexpr int kBackupSave = 32780;
constexpr int kUpdateSave = 32781;
constexpr int kDeleteSave = 57637;
constexpr int kSaveSize = 32806;
// File Folder
constexpr int kFolderBackup = 32782;
// Tools
constexpr int kRefresh = 32784;
constexpr int kFormat = 32785;
constexpr int kUpdateLoader = 32786;
constexpr int kResetGba = 32798;
constexpr int kUpdateLinkerLogo = 32787;
constexpr int kUpdateLogo = 32788;
constexpr int kRestoreSystem = 32816;
// Options
constexpr int kRunAtStartup = 32794;
constexpr int kDefaultDir = 32795;
constexpr int kIgf = 32796;
constexpr int kSpeedFull = 32800;
constexpr int kSpeedCompatible = 32801;
constexpr int kAutoBackupSave = 32805;
// Help
constexpr int kCartInfo = 32789;
constexpr int kAppAbout = 57664;
// Tray menu
constexpr int kTrayRestore = 32790;
constexpr int kTrayExit = 32791;
// The cart list's game pop-up menu
constexpr int kPopupDelete = 32807;
constexpr int kPopupChangeName = 32808;
constexpr int kPopupSaveSize = 32809;
constexpr int kPopupBackupSave = 32810;
// Without a menu item
constexpr int kRunAtStartupNoCheck = 32792;
constexpr int kDefaultDirUnlisted = 32793;
constexpr int kRebuildBadBlockMap = 32797;
// The keys that move the focus through the four panes
constexpr int kNextPane = 57680;
constexpr int kPrevPane = 57681;

}  // namespace cmd
