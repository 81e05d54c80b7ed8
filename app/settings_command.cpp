#include "app/settings_command.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "engine/settings/folder_lock.h"
#include "engine/core/log.h"
#include "engine/settings/paths.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_store.h"

namespace gp {
namespace {

constexpr const char* kPrefix = "glidepath settings: ";
constexpr int kUsage = 2;
constexpr int kStorage = 3;
constexpr int kInUse = 4;

// What the command line asked for, before the sub-command is checked. An empty dataDir means that
// the default folder is used.
struct Request {
  std::vector<std::string> words;  // sub-command and its arguments
  std::string dataDir;
  bool forceString = false;
  bool help = false;
};

// Splits options from words; returns the error text, or "" when the arguments parse.
std::string parse(const std::vector<std::string>& args, Request& request) {
  bool optionsDone = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsDone || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      request.words.push_back(arg);
    } else if (arg == "--") {
      optionsDone = true;
    } else if (arg == "--string") {
      request.forceString = true;
    } else if (arg == "--help") {
      request.help = true;
    } else if (arg == "--data-dir") {
      if (i + 1 >= args.size()) return "--data-dir needs a folder";
      request.dataDir = args[++i];
      if (request.dataDir.empty()) return "--data-dir needs a folder";
    } else if (arg.rfind("--data-dir=", 0) == 0) {
      request.dataDir = arg.substr(11);
      if (request.dataDir.empty()) return "--data-dir needs a folder";
    } else {
      return "unknown option '" + clipped(arg) + "'";
    }
  }
  return "";
}

// A decimal 32-bit integer with an optional sign; anything else (including out of range) is not.
std::optional<int32_t> parseInt(const std::string& text) {
  size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  // Catches both the empty text and a lone sign, which also makes text[0] below valid.
  if (digits == text.size()) return std::nullopt;
  // Checking the digits first rejects a second sign: in +-5 the plus is skipped below, and
  // from_chars would accept the remaining -5.
  for (size_t i = digits; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  // from_chars reads a minus but not a plus, so the plus is stepped over.
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  int32_t value = 0;
  auto [last, ec] = std::from_chars(begin, text.data() + text.size(), value);
  // 2147483648 is all digits but one past the largest int32_t, so it ends here and set stores it
  // as a string.
  if (ec != std::errc() || last != text.data() + text.size()) return std::nullopt;
  return value;
}

// Keeps each listed entry on one line with its tabs as separators. The backslash is doubled so
// that a real tab and the two characters \t stay distinct.
std::string escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

void printUsage(std::ostream& out) {
  out << "usage: glidepath settings list|get KEY|set KEY VALUE|erase-all [--data-dir DIR] "
         "[--string]\n";
}

// Expected number of words after the sub-command.
std::optional<size_t> argumentCount(const std::string& command) {
  // This 0 is a present value meaning no further words; only nullopt means an unknown sub-command.
  if (command == "list" || command == "erase-all") return 0;
  if (command == "get") return 1;
  if (command == "set") return 2;
  return std::nullopt;
}

// Why the game's own key cannot take the value ("" when it can): an int out of its range or
// not a number, or a text that is not of its form. Keys the game does not know take anything.
std::string outOfDomain(const std::string& key, const std::string& value, bool forceString) {
  const Settings::Domain* d = Settings::domain(key);
  if (!d) return "";
  const std::string quoted = "'" + clipped(value) + "'";
  if (d->type == SettingsStore::Type::Int) {
    std::optional<int32_t> number = forceString ? std::nullopt : parseInt(value);
    if (number && *number >= d->min && *number <= d->max) return "";
    return "\"" + clipped(key) + "\" holds a whole number from " + std::to_string(d->min) + " to " + std::to_string(d->max) +
           ", not " + (forceString ? "the text " : "") + quoted;
  }
  if (d->textForm && !d->textForm(value)) return "\"" + clipped(key) + "\" holds " + d->textFormName + ", not " + quoted;
  return "";
}

int usageError(std::ostream& err, const std::string& message) {
  err << kPrefix << message << "\n";
  return kUsage;
}

}  // namespace

int runSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Request request;
  if (std::string problem = parse(args, request); !problem.empty()) return usageError(err, problem);
  if (request.help) {
    printUsage(out);
    return 0;
  }
  if (request.words.empty()) return usageError(err, "missing sub-command (list, get, set or erase-all)");
  const std::string& command = request.words[0];
  std::optional<size_t> wanted = argumentCount(command);
  if (!wanted) return usageError(err, "unknown sub-command '" + clipped(command) + "'");
  size_t given = request.words.size() - 1;
  if (given < *wanted) {
    return usageError(err, "'" + clipped(command) + "' is missing its " + (given == 0 ? "KEY" : "VALUE"));
  }
  if (given > *wanted) return usageError(err, "unexpected argument '" + clipped(request.words[*wanted + 1]) + "'");
  if (*wanted > 0 && request.words[1].empty()) return usageError(err, "KEY must not be empty");
  if (request.forceString && command != "set") return usageError(err, "--string applies only to 'set'");
  if (command == "set") {
    if (std::string problem = outOfDomain(request.words[1], request.words[2], request.forceString); !problem.empty())
      return usageError(err, problem);
  }

  std::string dir = request.dataDir.empty() ? defaultDataDir() : request.dataDir;
  if (dir.empty()) {
    err << kPrefix << noHomeProblem("saves", "XDG_DATA_HOME") << ", or give --data-dir DIR\n";
    return kStorage;
  }
  // A running game owns its data folder: it would overwrite a change made now with its own
  // view at its next save. Reading is safe, but what is read may change at that save.
  const bool writes = command == "set" || command == "erase-all";
  std::unique_ptr<DataFolderLock> lock;
  if (std::string holder; writes) {
    DataFolderLock::Status status;
    lock = DataFolderLock::acquire(dir, status, holder);
    if (status == DataFolderLock::Status::InUse) {
      err << kPrefix << "not changed: the saves in " << dir << " are " << holder
          << "; close the game first (it would overwrite the change at its next save)\n";
      return kInUse;
    }
  } else if (DataFolderLock::inUse(dir, &holder)) {
    err << kPrefix << "the saves in " << dir << " are " << holder << "; these values may change while it plays\n";
  }
  // Reading changes nothing: a damaged file is left for the game to set aside.
  std::unique_ptr<SettingsStore> store = writes ? SettingsStore::open(dir) : SettingsStore::openReadOnly(dir);
  if (!store->isPersistent() && (writes || !store->path().empty())) {
    err << kPrefix << "cannot use the settings in " << dir << "\n";
    return kStorage;
  }

  if (command == "list") {
    for (const SettingsStore::Entry& e : store->entries()) {
      out << escaped(e.key) << '\t';
      if (e.type == SettingsStore::Type::Int) {
        out << "int\t" << e.intValue << '\n';
      } else {
        out << "string\t" << escaped(e.textValue) << '\n';
      }
    }
    return 0;
  }
  if (command == "get") {
    const std::string& key = request.words[1];
    if (!store->hasKey(key)) return 1;
    if (store->holds(key, SettingsStore::Type::Int)) {
      out << store->getInt(key) << '\n';
    } else {
      out << store->getString(key) << '\n';
    }
    return 0;
  }
  if (command == "set") {
    const std::string& key = request.words[1];
    const std::string& value = request.words[2];
    // A key the game keeps as text is stored as text, whatever it looks like.
    const Settings::Domain* domain = Settings::domain(key);
    const bool text = request.forceString || (domain && domain->type == SettingsStore::Type::String);
    std::optional<int32_t> number = text ? std::nullopt : parseInt(value);
    if (number) {
      store->setInt(key, *number);
    } else {
      store->setString(key, value);
    }
  } else {
    store->eraseAll();
  }
  if (!store->flush()) {
    err << kPrefix << "could not save the settings in " << dir << "\n";
    return kStorage;
  }
  return 0;
}

}  // namespace gp
