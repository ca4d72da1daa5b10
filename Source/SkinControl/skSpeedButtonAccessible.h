#pragma once
// What a screen reader hears of a speed button: a button that presses, and only when it keeps a
// pressed state of its own (a group, or down and up hints) a toggle with that state. Qt would
// call every checkable tool button a check box.

// Makes the accessibility layer read every TSkSpeedButton so; the first call does it.
void InstallSpeedButtonAccessible();
