// Message boxes of the whole program as Qt message boxes: an OK button and the caption
// given ("NewQuarn" when none is).
#pragma once

// Installs the handler through which the engine and the window show their messages.
void InstallMessageBoxes();
