// The settings store in the browser: the same SettingsFile, kept in the page's localStorage
// instead of SQLite. localStorage writes are synchronous, so a change is kept once its call
// returns, as on the desktop. Each entry is one item under "<store path>/<key>": "i:" and the
// decimal number for an int, "t:" and the text for a text, whose bytes are stored one character
// each so any byte string comes back unchanged. An item in neither form (or with a character no
// byte makes) is damaged: it is left where it is and ignored, as the desktop ignores a row of
// another type.
#include "platform/store/SettingsFile.h"

#include <emscripten.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// clang-format off
EM_JS(int, scrapyard_store_available, (), {
    try {
        const probe = "scrapyard-storage-probe";
        localStorage.setItem(probe, "1");
        localStorage.removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});

// Every item under the prefix, as one malloc'd block of [u32 length][bytes] pairs: key, value.
EM_JS(std::uint8_t*, scrapyard_store_dump, (const char* prefixBytes, int prefixLength, int* size), {
    let prefix = "";
    for (let i = 0; i < prefixLength; ++i) prefix += String.fromCharCode(HEAPU8[prefixBytes + i]);
    const wide = (text) => {
        for (let i = 0; i < text.length; ++i)
            if (text.charCodeAt(i) > 255) return true;
        return false;
    };
    const items = [];
    let total = 0;
    for (let i = 0; i < localStorage.length; ++i) {
        const name = localStorage.key(i);
        if (name === null || !name.startsWith(prefix)) continue;
        const value = localStorage.getItem(name);
        if (value === null) continue;
        const key = name.substring(prefix.length);
        // A character wider than a byte was never written by the game: the item is not ours.
        if (wide(key) || wide(value)) continue;
        items.push(key, value);
        total += 8 + key.length + value.length;
    }
    const block = _malloc(total + 1);
    let at = block;
    for (const text of items) {
        for (let shift = 0; shift < 32; shift += 8) HEAPU8[at++] = (text.length >>> shift) & 255;
        for (let i = 0; i < text.length; ++i) HEAPU8[at++] = text.charCodeAt(i);
    }
    HEAP32[size >> 2] = total;
    return block;
});

EM_JS(int, scrapyard_store_put, (const char* name, int nameLength, const char* value, int valueLength), {
    const text = (at, length) => {
        let s = "";
        for (let i = 0; i < length; i += 4096)
            s += String.fromCharCode.apply(null, HEAPU8.subarray(at + i, at + Math.min(length, i + 4096)));
        return s;
    };
    try {
        localStorage.setItem(text(name, nameLength), text(value, valueLength));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, scrapyard_store_remove, (const char* name, int nameLength, int wholePrefix), {
    let key = "";
    for (let i = 0; i < nameLength; ++i) key += String.fromCharCode(HEAPU8[name + i]);
    if (!wholePrefix) {
        localStorage.removeItem(key);
        return;
    }
    const doomed = [];
    for (let i = 0; i < localStorage.length; ++i) {
        const n = localStorage.key(i);
        if (n !== null && n.startsWith(key)) doomed.push(n);
    }
    for (const n of doomed) localStorage.removeItem(n);
});
// clang-format on

namespace engine {
namespace {

std::string Prefix(const std::filesystem::path& path) {
    return path.string() + "/";
}

std::uint32_t ReadLength(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

void Decode(std::string_view key, std::string_view stored, const SettingsFile::EntrySink& onEntry) {
    if (stored.size() < 2 || stored[1] != ':') return;
    const std::string_view body = stored.substr(2);
    if (stored[0] == 't') {
        onEntry(key, Settings::Kind::String, 0, body);
    } else if (stored[0] == 'i') {
        long long number = 0;
        const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), number);
        if (ec == std::errc() && end == body.data() + body.size() && !body.empty())
            onEntry(key, Settings::Kind::Int, number, {});
    }
}

std::string Encode(char kind, std::string_view body) {
    std::string value;
    value.reserve(body.size() + 2);
    value.push_back(kind);
    value.push_back(':');
    value.append(body);
    return value;
}

bool PutItem(const std::string& name, const std::string& value) {
    return scrapyard_store_put(name.data(), static_cast<int>(name.size()), value.data(),
                               static_cast<int>(value.size())) != 0;
}

void RemoveItems(const std::string& name, bool wholePrefix) {
    scrapyard_store_remove(name.data(), static_cast<int>(name.size()), wholePrefix ? 1 : 0);
}

// A transaction in the browser: the changes wait until Commit, which applies them all or, when the
// storage refuses one, puts back what it had already changed.
struct Change {
    enum class Op { Put, Remove, RemoveAll } op;
    std::string name;
    std::string value;
};
struct Transaction {
    bool open = false;
    std::vector<Change> changes;
};
std::map<const SettingsFile*, Transaction>& Transactions() {
    static std::map<const SettingsFile*, Transaction> all;
    return all;
}

// Every item under the prefix, name -> stored value.
std::map<std::string, std::string> Snapshot(const std::string& prefix) {
    std::map<std::string, std::string> items;
    int size = 0;
    std::uint8_t* block = scrapyard_store_dump(prefix.data(), static_cast<int>(prefix.size()), &size);
    const std::uint8_t* at = block;
    const std::uint8_t* end = block + size;
    while (end - at >= 8) {
        const std::uint32_t keyLength = ReadLength(at);
        std::string key(reinterpret_cast<const char*>(at + 4), keyLength);
        at += 4 + keyLength;
        const std::uint32_t valueLength = ReadLength(at);
        std::string value(reinterpret_cast<const char*>(at + 4), valueLength);
        at += 4 + valueLength;
        items.emplace(std::move(key), std::move(value));
    }
    std::free(block);
    return items;
}

SettingsFile::Result Refused(std::string_view what) {
    // A full storage (its quota is a few megabytes) is the browser's "disk full".
    return {SettingsFile::Result::Kind::Full,
            "the browser's storage refused to keep " + std::string(what) + " (full, or switched off)"};
}

// One item written at once, or staged while a transaction is open.
SettingsFile::Result Store(const SettingsFile* file, std::string_view key, char kind, std::string_view body) {
    std::string name = Prefix(file->path()).append(key);
    std::string value = Encode(kind, body);
    Transaction& t = Transactions()[file];
    if (t.open) {
        t.changes.push_back({Change::Op::Put, std::move(name), std::move(value)});
        return {};
    }
    return PutItem(name, value) ? SettingsFile::Result{} : Refused("\"" + std::string(key) + "\"");
}

} // namespace

SettingsFile::SettingsFile(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout,
                           const EntrySink& onEntry)
    : path_(path), busyMs_(static_cast<int>(busyTimeout.count())) {
    if (!scrapyard_store_available())
        throw SettingsError("the browser keeps no storage for this page (private browsing, or storage is "
                            "switched off): progress cannot be kept");
    for (const auto& [key, value] : Snapshot(Prefix(path_))) Decode(key, value, onEntry);
}

SettingsFile::~SettingsFile() {
    Transactions().erase(this);
}

// localStorage is always open for writing; a refused write says why on its own.
bool SettingsFile::writable() const {
    return true;
}
bool SettingsFile::Reopen() {
    return true;
}
SettingsFile::Result SettingsFile::NotWritable() const {
    return {Result::Kind::ReadOnly, readOnlyReason_};
}
void SettingsFile::Checkpoint() {}

SettingsFile::Result SettingsFile::Begin() {
    Transaction& t = Transactions()[this];
    t.open = true;
    t.changes.clear();
    return {};
}

SettingsFile::Result SettingsFile::Commit() {
    Transaction& t = Transactions()[this];
    t.open = false;
    const std::string prefix = Prefix(path_);
    const std::map<std::string, std::string> before = Snapshot(prefix);
    for (const Change& c : t.changes) {
        if (c.op == Change::Op::Put && !PutItem(c.name, c.value)) {
            // Back to what was there: remove everything under the prefix, then restore it.
            RemoveItems(prefix, true);
            for (const auto& [key, value] : before) PutItem(prefix + key, value);
            t.changes.clear();
            return Refused("a change");
        }
        if (c.op != Change::Op::Put) RemoveItems(c.name, c.op == Change::Op::RemoveAll);
    }
    t.changes.clear();
    return {};
}

void SettingsFile::Rollback() {
    Transaction& t = Transactions()[this];
    t.open = false;
    t.changes.clear();
}

SettingsFile::Result SettingsFile::PutInt(std::string_view key, int value) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    return Store(this, key, 'i', std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

SettingsFile::Result SettingsFile::PutText(std::string_view key, std::string_view value) {
    return Store(this, key, 't', value);
}

SettingsFile::Result SettingsFile::Delete(std::string_view key) {
    std::string name = Prefix(path_).append(key);
    Transaction& t = Transactions()[this];
    if (t.open)
        t.changes.push_back({Change::Op::Remove, std::move(name), {}});
    else
        RemoveItems(name, false);
    return {};
}

SettingsFile::Result SettingsFile::DeleteAll() {
    std::string prefix = Prefix(path_);
    Transaction& t = Transactions()[this];
    if (t.open)
        t.changes.push_back({Change::Op::RemoveAll, std::move(prefix), {}});
    else
        RemoveItems(prefix, true);
    return {};
}

} // namespace engine
