#pragma once
// The desktop wallpaper: recorded under "Control Panel\Desktop" ("Wallpaper", "TileWallpaper")
// in the settings store, and set on the running desktop where the platform allows it.
#include <QString>

// False when the desktop's own background could not be changed (also where no desktop that draws
// the background the platform's tool sets is running); the caller says so to the user.
bool SetWallpaper(const QString &file, bool tile);
