#pragma once
// Shows the program's messages as modal message boxes; installed once by the program body.
void InstallDialogMessageSink();
