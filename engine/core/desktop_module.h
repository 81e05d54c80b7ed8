#pragma once
// The desktop module: the window, GL, Dear ImGui and OpenAL backends (and the desktop host) are
// built into a module of their own that the game loads the first time a window or a sound
// device is wanted, so a headless run never maps SDL2, Mesa or OpenAL Soft. Tests and benchmarks
// link those backends in; then the module is not needed and not loaded.
//
// The module is looked for next to the executable, in the library folder of a relocated install
// (bin/../lib/glidepath) and in the installed library folder.
#include <string>

namespace gp {

// The address of NAME in the desktop module, loading it once; nullptr and a one-line reason when
// the module cannot be found or loaded or has no such entry.
void* desktopModuleSymbol(const char* name, std::string& error);

}  // namespace gp
