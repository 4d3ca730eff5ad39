// The registry store: one text file per hive.
//
//   tessmar-registry 1
//   [Software\Ortheon\Tessmar]
//   S "Name" "text"
//   D "Count" 4294967295
//   B "Blob" 00ff10
//
// A "[...]" line names a key by its full path below the hive; the lines
// after it are its values: S text, D 32-bit number, B bytes in hex. Names
// and texts are quoted; '%', '"', '[', ']', control bytes and bytes from 0x7F
// up are written as %XX, so the file is plain ASCII whatever the text holds.
// Lines that do not read are skipped: a damaged file loses those lines, never
// the rest, and never crashes the reader.
#include <platform/registry.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <platform/file_calls.h>
#include <platform/files.h>
#include <platform/trace.h>

namespace platform {

namespace {

// One named value. Only the field that matches type carries meaning; SetValue clears the others.
struct Value {
  std::string name;
  RegType type = RegType::None;
  std::string text;                  // String
  uint32_t number = 0;               // Dword
  std::vector<unsigned char> bytes;  // Binary
};

// Subkeys are held through unique_ptr, so a Key* stays valid while its parent's vector grows.
// Their order is creation order, which is also the order in which they are written and listed.
struct Key {
  std::string name;
  std::vector<Value> values;
  std::vector<std::unique_ptr<Key>> subkeys;
};

// Folds only ASCII A-Z; every other byte must match exactly.
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// "A\\B\\\\C\\" -> {"A", "B", "C"}: empty parts are ignored.
std::vector<std::string> SplitKey(const std::string& key) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : key) {
    if (c == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Returns the first subkey that matches regardless of case. With create set, a missing one is
// appended under the spelling given.
Key* Child(Key* k, const std::string& name, bool create) {
  for (auto& s : k->subkeys)
    if (SameNoCase(s->name, name)) return s.get();
  if (!create) return nullptr;
  k->subkeys.push_back(std::make_unique<Key>());
  k->subkeys.back()->name = name;
  return k->subkeys.back().get();
}

// An empty path returns the root itself. With create set, the result is never null.
Key* Find(Key* root, const std::vector<std::string>& path, bool create) {
  Key* k = root;
  for (const auto& p : path) {
    k = Child(k, p, create);
    if (!k) return nullptr;
  }
  return k;
}

Value* FindValue(Key* k, const std::string& name) {
  for (auto& v : k->values)
    if (SameNoCase(v.name, name)) return &v;
  return nullptr;
}

// The value comes back with type None. WriteKey writes nothing for None, so the caller must set a
// type. The reference holds only until the next value is added to this key.
Value& SetValue(Key* k, const std::string& name) {
  if (Value* v = FindValue(k, name)) {
    const std::string keep = v->name;  // the case first given stays
    *v = Value();
    v->name = keep;
    return *v;
  }
  k->values.emplace_back();
  k->values.back().name = name;
  return k->values.back();
}

// ---- file format ----

bool NeedsEscape(unsigned char c) {
  return c < 0x20 || c >= 0x7F || c == '%' || c == '"' || c == '[' || c == ']';
}

// For example, a tab becomes %09 and '%' becomes %25. A backslash is not escaped, so key paths
// keep their separators readable.
void PutEscaped(std::string& out, const std::string& s) {
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : s) {
    if (NeedsEscape(c)) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' with fewer than two characters before the end of the field, or with non-hex digits, fails
// the whole field: "%4" fails, while "%41" gives one byte.
bool Unescape(const std::string& s, std::size_t from, std::size_t to, std::string& out) {
  out.clear();
  for (std::size_t i = from; i < to; ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= to) return false;
    const int h = HexDigit(s[i + 1]), l = HexDigit(s[i + 2]);
    if (h < 0 || l < 0) return false;
    out += static_cast<char>(h * 16 + l);
    i += 2;
  }
  return true;
}

// Reads a quoted field at pos; pos moves past it and one blank.
bool QuotedField(const std::string& line, std::size_t& pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  // The first quote after the opening one closes the field, because PutEscaped always writes '"'
  // inside names and texts as %XX.
  const std::size_t close = line.find('"', pos + 1);
  if (close == std::string::npos) return false;
  if (!Unescape(line, pos + 1, close, out)) return false;
  pos = close + 1;
  if (pos < line.size() && line[pos] == ' ') ++pos;
  return true;
}

// The root is written as "[]" with its own values. Every key gets a header line even without
// values, so empty keys survive a save and load.
void WriteKey(std::string& out, const Key& k, const std::string& path) {
  static const char hex[] = "0123456789abcdef";
  out += '[';
  PutEscaped(out, path);
  out += "]\n";
  for (const auto& v : k.values) {
    switch (v.type) {
      case RegType::String:
        out += "S \"";
        PutEscaped(out, v.name);
        out += "\" \"";
        PutEscaped(out, v.text);
        out += "\"\n";
        break;
      case RegType::Dword:
        out += "D \"";
        PutEscaped(out, v.name);
        out += "\" " + std::to_string(v.number) + "\n";
        break;
      case RegType::Binary:
        out += "B \"";
        PutEscaped(out, v.name);
        out += "\" ";
        for (unsigned char b : v.bytes) {
          out += hex[b >> 4];
          out += hex[b & 15];
        }
        out += '\n';
        break;
      case RegType::None:
        break;
    }
  }
  // The path is built from raw names and escaped only once, in the header line of the subkey.
  for (const auto& s : k.subkeys) WriteKey(out, *s, path.empty() ? s->name : path + "\\" + s->name);
}

// current is the key of the last good header line. A damaged header sets it to null, so the value
// lines below it are dropped instead of landing in the key before it. The file's first line is
// neither a header nor read while current is null, so it is ignored.
void ParseLine(const std::string& line, Key& root, Key*& current) {
  if (line.empty()) return;
  if (line[0] == '[') {
    const std::size_t close = line.rfind(']');
    std::string path;
    current = nullptr;
    // rfind finds the last ']' of the line; ']' inside the path is always escaped. The header "[]"
    // gives an empty path and so the root.
    if (close == std::string::npos || close == 0 || !Unescape(line, 1, close, path)) return;
    // The key is created even if no values follow, which is how CreateKey's empty keys come back.
    current = Find(&root, SplitKey(path), true);
    return;
  }
  // A value line needs its kind letter, one blank and then a quoted name.
  if (!current || line.size() < 3 || line[1] != ' ') return;
  std::size_t pos = 2;
  std::string name;
  if (!QuotedField(line, pos, name)) return;
  const char kind = line[0];
  if (kind == 'S') {
    std::string text;
    // After the text only the single blank that QuotedField skips may follow; anything more drops
    // the line.
    if (!QuotedField(line, pos, text) || pos != line.size()) return;
    SetValue(current, name).type = RegType::String;
    FindValue(current, name)->text = text;
  } else if (kind == 'D') {
    // Only digits are allowed, with no sign. Reading stops once the number passes 0xFFFFFFFF, so
    // 4294967296 drops the line.
    if (pos >= line.size()) return;
    uint64_t n = 0;
    for (std::size_t i = pos; i < line.size(); ++i) {
      if (line[i] < '0' || line[i] > '9') return;
      n = n * 10 + static_cast<uint64_t>(line[i] - '0');
      if (n > 0xFFFFFFFFull) return;
    }
    Value& v = SetValue(current, name);
    v.type = RegType::Dword;
    v.number = static_cast<uint32_t>(n);
  } else if (kind == 'B') {
    // An odd count of hex digits drops the line; no digits at all gives an empty binary value.
    const std::size_t len = line.size() - pos;
    if (len % 2 != 0) return;
    std::vector<unsigned char> bytes;
    bytes.reserve(len / 2);
    for (std::size_t i = pos; i < line.size(); i += 2) {
      const int h = HexDigit(line[i]), l = HexDigit(line[i + 1]);
      if (h < 0 || l < 0) return;
      bytes.push_back(static_cast<unsigned char>(h * 16 + l));
    }
    Value& v = SetValue(current, name);
    v.type = RegType::Binary;
    v.bytes = std::move(bytes);
  }
}

const char* HiveFileName(Hive h) {
  switch (h) {
    case Hive::CurrentUser:
      return "HKEY_CURRENT_USER.txt";
    case Hive::LocalMachine:
      return "HKEY_LOCAL_MACHINE.txt";
    case Hive::ClassesRoot:
      return "HKEY_CLASSES_ROOT.txt";
    case Hive::Users:
      return "HKEY_USERS.txt";
  }
  return "HKEY_UNKNOWN.txt";
}

// Creates each prefix up to a slash, then the whole path, with mode 0700. For "/a/b" these are
// "/a" and "/a/b". Existing folders are left as they are, and the final stat confirms that the
// path is a folder.
bool MakeFolders(const std::string& path) {
  std::size_t pos = 1;
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    const std::string cur = path.substr(0, slash);
    if (!cur.empty() && mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
    pos = slash + 1;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One hive, loaded from its file for one operation, under a lock that keeps
// other threads and other processes out until the operation is written. A
// change is saved only when the hive was had whole and under its lock: a
// file that could not be read (for any reason but its absence) would be
// saved with the change alone, and a change made without the lock could
// undo another writer's.
class HiveFile {
 public:
  // guard_ is the first member, so the process-wide mutex is held before anything is opened. It is
  // one mutex for all hives, so only one hive operation runs at a time in this process, while
  // flock on the separate .lock file keeps other processes out. A reader opens the lock file
  // without creating it. If it is absent, the hive is still read, just without a lock.
  HiveFile(Hive hive, bool forWriting) : guard_(Mutex()) {
    folder_ = Registry::Folder();
    path_ = folder_ + "/" + HiveFileName(hive);
    if (forWriting) MakeFolders(folder_);
    const std::string lockPath = path_ + ".lock";
    FileCalls& calls = CurrentFileCalls();
    lockFd_ = calls.Open(lockPath, (forWriting ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC, 0600);
    bool locked = lockFd_ >= 0;
    // Only an interrupted flock is retried; any other failure leaves the hive unlocked and
    // therefore not saveable.
    while (locked && calls.Lock(lockFd_, forWriting ? LOCK_EX : LOCK_SH) != 0)
      locked = errno == EINTR;
    if (forWriting && !locked)
      TraceF("registry: %s not changed: its lock %s cannot be had (%s)", path_.c_str(),
             lockPath.c_str(), std::strerror(errno));
    const bool loaded = Load();
    // For readers saveable_ does not matter, since they never call Save.
    saveable_ = locked && loaded;
  }
  ~HiveFile() {
    if (lockFd_ >= 0) CurrentFileCalls().Close(lockFd_);  // releases the lock
  }
  HiveFile(const HiveFile&) = delete;
  HiveFile& operator=(const HiveFile&) = delete;

  Key& Root() { return root_; }

  bool Save() {
    if (!saveable_) return false;
    std::string out = "tessmar-registry 1\n";
    WriteKey(out, root_, "");
    // The format line comes first and then the whole tree, so the file is rewritten entirely from
    // what was loaded plus this operation's change.
    return ReplaceFileContents(path_.c_str(), out, false);
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }

  // false when the file is there but could not be read; an absent file is
  // an empty hive.
  bool Load() {
    std::string data;
    if (!ReadFileContents(path_.c_str(), &data)) {
      if (errno == ENOENT) return true;
      TraceF("registry: %s cannot be read (%s)", path_.c_str(), std::strerror(errno));
      return false;
    }
    Key* current = nullptr;
    std::size_t pos = 0;
    while (pos < data.size()) {
      std::size_t eol = data.find('\n', pos);
      if (eol == std::string::npos) eol = data.size();
      std::string line = data.substr(pos, eol - pos);
      // A trailing CR is dropped so that files with CRLF line ends read the same.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ParseLine(line, root_, current);
      pos = eol + 1;
    }
    return true;
  }

  // Members are destroyed in reverse order after the destructor body has closed the lock file, so
  // the mutex is released last.
  std::lock_guard<std::mutex> guard_;
  std::string folder_;
  std::string path_;
  int lockFd_ = -1;
  bool saveable_ = false;
  Key root_;
};

}  // namespace

// Trailing slashes are trimmed, but a lone "/" is kept.
std::string Registry::Folder() {
  const char* d = std::getenv("TESSMAR_REGISTRY_DIR");
  if (d && *d) {
    std::string f(d);
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
  }
  return ConfigFolder() + "/registry";
}

bool Registry::SetString(Hive hive, const std::string& key, const std::string& name,
                         const std::string& value) {
  HiveFile h(hive, true);
  // Find with create set cannot return null, so the key is used without a check.
  Value& v = SetValue(Find(&h.Root(), SplitKey(key), true), name);
  v.type = RegType::String;
  v.text = value;
  // The result says whether the change reached the file, not only the tree in memory.
  return h.Save();
}

bool Registry::SetDword(Hive hive, const std::string& key, const std::string& name,
                        uint32_t value) {
  HiveFile h(hive, true);
  Value& v = SetValue(Find(&h.Root(), SplitKey(key), true), name);
  v.type = RegType::Dword;
  v.number = value;
  return h.Save();
}

bool Registry::SetBinary(Hive hive, const std::string& key, const std::string& name,
                         const std::vector<unsigned char>& value) {
  HiveFile h(hive, true);
  Value& v = SetValue(Find(&h.Root(), SplitKey(key), true), name);
  v.type = RegType::Binary;
  v.bytes = value;
  return h.Save();
}

bool Registry::GetString(Hive hive, const std::string& key, const std::string& name,
                         std::string& value) {
  HiveFile h(hive, false);
  Key* k = Find(&h.Root(), SplitKey(key), false);
  Value* v = k ? FindValue(k, name) : nullptr;
  // A value of another type counts as absent, and the out parameter is left untouched.
  if (!v || v->type != RegType::String) return false;
  value = v->text;
  return true;
}

bool Registry::GetDword(Hive hive, const std::string& key, const std::string& name,
                        uint32_t& value) {
  HiveFile h(hive, false);
  Key* k = Find(&h.Root(), SplitKey(key), false);
  Value* v = k ? FindValue(k, name) : nullptr;
  if (!v || v->type != RegType::Dword) return false;
  value = v->number;
  return true;
}

bool Registry::GetBinary(Hive hive, const std::string& key, const std::string& name,
                         std::vector<unsigned char>& value) {
  HiveFile h(hive, false);
  Key* k = Find(&h.Root(), SplitKey(key), false);
  Value* v = k ? FindValue(k, name) : nullptr;
  if (!v || v->type != RegType::Binary) return false;
  value = v->bytes;
  return true;
}

RegType Registry::TypeOf(Hive hive, const std::string& key, const std::string& name) {
  HiveFile h(hive, false);
  Key* k = Find(&h.Root(), SplitKey(key), false);
  Value* v = k ? FindValue(k, name) : nullptr;
  return v ? v->type : RegType::None;
}

bool Registry::KeyExists(Hive hive, const std::string& key) {
  HiveFile h(hive, false);
  return Find(&h.Root(), SplitKey(key), false) != nullptr;
}

bool Registry::CreateKey(Hive hive, const std::string& key) {
  HiveFile h(hive, true);
  const auto path = SplitKey(key);
  // An existing key returns true without a save, even when the hive could not be saved.
  if (Find(&h.Root(), path, false)) return true;
  Find(&h.Root(), path, true);
  return h.Save();
}

bool Registry::DeleteValue(Hive hive, const std::string& key, const std::string& name) {
  HiveFile h(hive, true);
  Key* k = Find(&h.Root(), SplitKey(key), false);
  // A missing key or value returns false, and nothing is written.
  if (!k) return false;
  for (auto it = k->values.begin(); it != k->values.end(); ++it) {
    if (SameNoCase(it->name, name)) {
      k->values.erase(it);
      return h.Save();
    }
  }
  return false;
}

bool Registry::DeleteKey(Hive hive, const std::string& key) {
  const auto path = SplitKey(key);
  // An empty path, such as "" or "\\", would name the hive itself.
  if (path.empty()) return false;  // the hive itself stays
  HiveFile h(hive, true);
  std::vector<std::string> parentPath(path.begin(), path.end() - 1);
  Key* parent = Find(&h.Root(), parentPath, false);
  if (!parent) return false;
  for (auto it = parent->subkeys.begin(); it != parent->subkeys.end(); ++it) {
    if (SameNoCase((*it)->name, path.back())) {
      // Erasing the unique_ptr frees the whole subtree, including all its values and subkeys.
      parent->subkeys.erase(it);
      return h.Save();
    }
  }
  return false;
}

std::vector<std::string> Registry::SubKeys(Hive hive, const std::string& key) {
  // Names come back in stored order and spelling; a missing key gives an empty list.
  HiveFile h(hive, false);
  std::vector<std::string> names;
  if (Key* k = Find(&h.Root(), SplitKey(key), false))
    for (const auto& s : k->subkeys) names.push_back(s->name);
  return names;
}

std::vector<std::string> Registry::ValueNames(Hive hive, const std::string& key) {
  HiveFile h(hive, false);
  std::vector<std::string> names;
  if (Key* k = Find(&h.Root(), SplitKey(key), false))
    for (const auto& v : k->values) names.push_back(v.name);
  return names;
}

}  // namespace platform
