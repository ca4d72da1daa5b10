#pragma once
// How the program starts the browser engine and what of the system it needs for that. The engine
// refuses to start as root while its sandbox is on. Schools' imaging scripts,
// containers and CI start the program as root, so it then starts the engine without the sandbox.

// Call before the application object exists. Returns true when it switched the sandbox off, and
// then has said so on standard error.
bool DisableBrowserSandboxForRoot();

// Without the sandbox the engine needs no zygote processes: renderers are started directly,
// which saves the memory of two processes. Call after DisableBrowserSandboxForRoot, before the
// engine starts; true when it changed the engine's flags.
bool LeaveOutZygoteWithoutSandbox();

// The program draws its windows with the raster engine and, loading the browser engine after
// its first paint, its pages in software too: on X11 nothing of it uses OpenGL, yet Qt's GL
// integration would map the system's GL drivers (Mesa with its LLVM) only to answer the engine's
// questions about them. Leaves them out unless whoever started the program chose an integration.
// Call before the application object exists.
void LeaveOutOpenGLIntegration();
