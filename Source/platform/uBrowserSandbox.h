#pragma once
// The browser engine refuses to start as root while its sandbox is on. Schools' imaging scripts,
// containers and CI start the program as root, so it then starts the engine without the sandbox.

// Call before the application object exists. Returns true when it switched the sandbox off, and
// then has said so on standard error.
bool DisableBrowserSandboxForRoot();

// Without the sandbox the engine needs no zygote processes: renderers are started directly,
// which saves the memory of two processes. Call after DisableBrowserSandboxForRoot, before the
// engine starts; true when it changed the engine's flags.
bool LeaveOutZygoteWithoutSandbox();
