#pragma once
// Per-user folders, XDG style with a $HOME fallback. An empty or relative XDG variable is
// ignored. Nothing is created here; callers create what they write into.
#include <string>

namespace gp {

// $XDG_DATA_HOME/glidepath, else $HOME/.local/share/glidepath (stored settings live here).
std::string defaultDataDir();

// $XDG_CONFIG_HOME/glidepath, else $HOME/.config/glidepath.
std::string defaultConfigDir();

// $XDG_STATE_HOME/glidepath, else $HOME/.local/state/glidepath.
std::string defaultStateDir();

}  // namespace gp
