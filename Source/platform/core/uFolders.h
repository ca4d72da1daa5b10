#pragma once
// Special folders of the user and the system, through QStandardPaths.
#include <QString>

enum class SpecialFolderId { AppData, LocalAppData, Documents, Desktop, Pictures, Temp };

// The folder with a trailing separator; empty when the system knows none.
QString SpecialFolder(SpecialFolderId id);
// The system's own folder: the Windows folder there, /etc-like system configuration elsewhere is
// no equivalent, so the root of the system drive is given.
QString WindowsFolder();
