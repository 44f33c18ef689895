/*
 * Holds the two shared folder paths and joins a folder and a name with one separator.
 */
#include "cart/CartFolders.h"

SharedText g_szAppDir;
SharedText g_szDefaultDir;

std::string JoinFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') {
    return folder + name;
  }
  return folder + "/" + name;
}
