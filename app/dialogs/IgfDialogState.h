// What the IGF editor and its dialog share while one game is edited: the key combination
// being edited, the game's table name and whether the game is already on the cart. The cheat
// rows themselves are g_CheatTable and g_nCheatCount of the engine.
#pragma once

#include <string>

#include "cart/imageprep/IgfPageLayout.h"

// The reset mask and the two IGF masks; the defaults until the editor first opens a game.
extern IgfKeyMasks g_IgfKeyMasks;
// The table name of the game being edited; the export's file name is made from it.
extern std::string g_szIgfGameName;
// True while the game being edited has its image on the cart: its hooks cannot be switched.
extern bool g_bEditingCommitted;
