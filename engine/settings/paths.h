#pragma once
// Per-user folders, XDG style with a $HOME fallback (else the password database's home). An
// empty or relative XDG variable is ignored. With no home at all each is "": callers refuse or
// do without, never fall back to the working directory. Nothing is created here.
#include <string>

namespace gp {

// $XDG_DATA_HOME/glidepath, else $HOME/.local/share/glidepath (stored settings live here).
std::string defaultDataDir();

// $XDG_CONFIG_HOME/glidepath, else $HOME/.config/glidepath.
std::string defaultConfigDir();

// $XDG_STATE_HOME/glidepath, else $HOME/.local/state/glidepath.
std::string defaultStateDir();

// The line saying why a default folder is "" and what to do about it: "no folder for the
// <folderFor>: HOME is not set and user N has no home ...; set HOME or <xdgVariable>".
std::string noHomeProblem(const std::string& folderFor, const char* xdgVariable);

}  // namespace gp
