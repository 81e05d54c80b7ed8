#pragma once
// `glidepath settings list | get KEY | set KEY VALUE | erase-all [--data-dir DIR] [--string]`:
// inspect and edit the stored settings. Options may come before or after the words; "--" ends
// the options, so values such as "--x" can be set.
//
// Exit codes: 0 done; 1 `get` of an absent key (nothing printed); 2 bad usage (unknown option
// or sub-command, missing or extra argument), one line on `err`; 3 the settings file could not
// be used or written (the log line says why).
#include <ostream>
#include <string>
#include <vector>

namespace gp {

// `args` are the words after "settings". `list` prints "key<TAB>int|string<TAB>value" per key,
// sorted; in its output a backslash, tab, newline or carriage return inside a key or string is
// written as \\, \t, \n, \r. `get` prints the bare value. `set` stores an int when VALUE is a
// decimal 32-bit integer (optional sign), a string otherwise or with --string, and flushes.
int runSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace gp
