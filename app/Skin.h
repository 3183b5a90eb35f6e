#pragma once

// Applies the skin "PixOS.ssk" (a Qt style sheet) when the current folder holds
// it; returns whether it did. Without the file the windows keep their plain look.
bool LoadSkin();
