/*
 * Storage for the shared IGF editing state, with masks default-constructed.
 */
#include "app/dialogs/IgfDialogState.h"

IgfKeyMasks g_IgfKeyMasks;
std::string g_szIgfGameName;
bool g_bEditingCommitted = false;
