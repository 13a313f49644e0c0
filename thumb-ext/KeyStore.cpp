/*
 * Keeps a registry-like tree of keys and string values in one text file. Changes pass through
 * modify, which takes the lock, loads the whole file into nested maps, applies the change and
 * saves the result; a query stops after loading. Keys form a flat map of full paths, so parents
 * and sub-keys are related only by their text.
 */
#include "KeyStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

#include "ComAbi.h"

namespace thumb {

namespace {

// Orders names by their ASCII lower case, a shorter name before a longer one that begins with it.
// Since both maps use it, writing to a name in another case finds the existing entry and keeps its
// first spelling.
struct NoCase {
    static char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    bool operator()(const std::string& a, const std::string& b) const {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i)
            if (lower(a[i]) != lower(b[i])) return lower(a[i]) < lower(b[i]);
        return a.size() < b.size();
    }
};
using Values = std::map<std::string, std::string, NoCase>;
using Keys = std::map<std::string, Values, NoCase>;

// One line per key ("K<TAB>path") followed by its values ("V<TAB>name<TAB>data"); backslash, tab and
// line feed inside names and data are escaped, so any text survives.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}
// Refuses a lone backslash at the end and any escape that escape() does not write, so damage is
// reported instead of guessed at.
bool unescape(const std::string& s, std::string* out) {
    out->clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') { *out += s[i]; continue; }
        if (++i == s.size()) return false;
        if (s[i] == '\\') *out += '\\';
        else if (s[i] == 't') *out += '\t';
        else if (s[i] == 'n') *out += '\n';
        else return false;
    }
    return true;
}

bool parse(std::istream& in, Keys* keys) {
    std::string line;
    // Stays valid while further keys are added, because std::map does not move its elements.
    Values* current = nullptr;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        // The tag is exactly one character, so an empty line also counts as damage.
        if (tab != 1) return false;
        std::string rest = line.substr(2);
        if (line[0] == 'K') {
            std::string path;
            if (!unescape(rest, &path)) return false;
            current = &(*keys)[path];
        } else if (line[0] == 'V' && current) {
            const auto sep = rest.find('\t');
            std::string name, data;
            if (sep == std::string::npos || !unescape(rest.substr(0, sep), &name) ||
                !unescape(rest.substr(sep + 1), &data))
                return false;
            (*current)[name] = data;
        } else {
            return false;
        }
    }
    return true;
}

RegError load(const std::string& path, Keys* keys) {
    std::ifstream in(path, std::ios::binary);
    // A file that does not exist yet is an empty store, which lets the first change create it.
    if (!in) return errno == ENOENT ? 0 : ERROR_ACCESS_DENIED;
    return parse(in, keys) ? 0 : ERROR_BADDB;
}

RegError save(const std::string& path, const Keys& keys) {
    std::ostringstream text;
    for (const auto& [key, values] : keys) {
        text << "K\t" << escape(key) << '\n';
        for (const auto& [name, data] : values) text << "V\t" << escape(name) << '\t' << escape(data) << '\n';
    }
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text.str();
        out.flush();
        // Checked after the flush, so a failed write is noticed before the old file is replaced.
        if (!out) {
            std::remove(tmp.c_str());
            return ERROR_ACCESS_DENIED;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return ERROR_ACCESS_DENIED;
    }
    return 0;
}

// Creates the directories above the file but not the last component: "/a/b/c" makes "/a" and
// "/a/b". Results are ignored because a directory that already exists fails too; opening the file
// afterwards shows whether the path works.
void makeParents(const std::string& path) {
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0700);
}

// Holds the store's lock file for one read-change-write.
class StoreLock {
public:
    explicit StoreLock(const std::string& path) {
        makeParents(path);
        // The lock sits on a file of its own because save() renames a new file over the store, and
        // a lock on the store would stay with the replaced one.
        fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~StoreLock() {
        if (fd_ >= 0) close(fd_);
    }
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The lock lives until save() has returned, so cooperating writers cannot lose each other's
// changes. An error from loading or from the change returns before saving and leaves the file as
// it was.
template <class Change>
RegError modify(Change change) {
    const std::string path = keyStorePath();
    StoreLock lock(path);
    if (!lock.held()) return ERROR_ACCESS_DENIED;
    Keys keys;
    if (RegError e = load(path, &keys)) return e;
    if (RegError e = change(keys)) return e;
    return save(path, keys);
}

bool sameName(const std::string& a, const std::string& b) { return !NoCase()(a, b) && !NoCase()(b, a); }

// The separator test keeps "a\bc" from counting as a sub-key of "a\b".
bool isUnder(const std::string& key, const std::string& parent) {
    return key.size() > parent.size() && key[parent.size()] == '\\' && sameName(key.substr(0, parent.size()), parent);
}

}  // namespace

std::string keyStorePath() {
    // An empty variable counts as unset, and a relative XDG_DATA_HOME is passed over for the home
    // directory.
    if (const char* p = std::getenv("MONDREL_THUMB_REGISTRY"); p && *p) return p;
    std::string data;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') data = x;
    else data = std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.local/share";
    return data + "/Mondrel/thumbnail-registry";
}

std::size_t wideLength(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) {
        // "é" (C3 A9) counts 1; a four-byte character starting with F0 counts 2.
        if ((c & 0xC0) != 0x80) ++n;  // a lead byte starts a character
        if (c >= 0xF0) ++n;           // beyond the basic plane: a surrogate pair
    }
    return n;
}

RegError regSetString(const std::string& key, const std::string* name, const std::string* data) {
    return modify([&](Keys& keys) -> RegError {
        // Creating a key creates its parents, as the registry does.
        for (std::size_t at = key.find('\\'); at != std::string::npos; at = key.find('\\', at + 1))
            keys[key.substr(0, at)];
        Values& values = keys[key];
        // Without data only the keys are created; a null name sets the default value.
        if (data) values[name ? *name : std::string()] = *data;
        return 0;
    });
}

RegError regQueryString(const std::string& key, const std::string& name, std::size_t maxChars, std::string* out) {
    const std::string path = keyStorePath();
    StoreLock lock(path);
    Keys keys;
    if (RegError e = load(path, &keys)) return e;
    const auto k = keys.find(key);
    if (k == keys.end()) return ERROR_FILE_NOT_FOUND;
    const auto v = k->second.find(name);
    if (v == k->second.end()) return ERROR_FILE_NOT_FOUND;
    // The added one is the terminating zero: 259 characters fit a limit of 260, while 260 give
    // ERROR_MORE_DATA.
    if (wideLength(v->second) + 1 > maxChars) return ERROR_MORE_DATA;
    *out = v->second;
    return 0;
}

RegError regDeleteTree(const std::string& key) {
    return modify([&](Keys& keys) -> RegError {
        if (keys.find(key) == keys.end()) return ERROR_FILE_NOT_FOUND;
        // The whole map is walked because sub-keys need not follow their parent directly: "a b"
        // sorts between "a" and "a\b".
        for (auto it = keys.begin(); it != keys.end();)
            it = sameName(it->first, key) || isUnder(it->first, key) ? keys.erase(it) : std::next(it);
        return 0;
    });
}

void notifyAssociationChanged() {
    const std::string path = keyStorePath() + ".log";
    makeParents(path);
    // Append mode keeps earlier notifications. A log that cannot be opened is passed over, and the
    // caller is not told.
    if (std::FILE* f = std::fopen(path.c_str(), "a")) {
        std::fputs("SHCNE_ASSOCCHANGED 0x08000000\n", f);
        std::fclose(f);
    }
}

}  // namespace thumb
