// The settings store in the browser: the same SettingsFile, kept in the page's localStorage
// instead of SQLite. localStorage writes are synchronous, so a change is kept once its call
// returns, as on the desktop. Each entry is one item under "<store path>/<key>": "i:" and the
// decimal number for an int, "t:" and the text for a text, whose bytes are stored one character
// each so any byte string comes back unchanged. An item in neither form (or with a character no
// byte makes) is damaged: it is kept aside under "<key>.unreadable" as a text (a wide character as
// its UTF-8 bytes) before anything could write over it, and the player is told.
//
// One tab per progress: the page takes a Web Lock for the store before the game starts (page.js),
// and a tab that did not get it reads the progress and never writes.
#include "platform/store/SettingsFile.h"

#include "platform/core/Log.h"

#include <emscripten.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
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

// Every item under the prefix, as one malloc'd block of [u8 wide][u32 length][bytes] triples:
// key, value. `wide` says the item had a character no byte makes (never written by the game); its
// key and value then come as UTF-8, so they can still be kept aside whole.
EM_JS(std::uint8_t*, scrapyard_store_dump, (const char* prefixBytes, int prefixLength, int* size), {
    let prefix = "";
    for (let i = 0; i < prefixLength; ++i) prefix += String.fromCharCode(HEAPU8[prefixBytes + i]);
    const isWide = (text) => {
        for (let i = 0; i < text.length; ++i)
            if (text.charCodeAt(i) > 255) return true;
        return false;
    };
    const bytesOf = (text, wide) => {
        if (wide) return new TextEncoder().encode(text);
        const out = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) out[i] = text.charCodeAt(i);
        return out;
    };
    const items = [];
    let total = 0;
    try {
        for (let i = 0; i < localStorage.length; ++i) {
            const name = localStorage.key(i);
            if (name === null || !name.startsWith(prefix)) continue;
            const value = localStorage.getItem(name);
            if (value === null) continue;
            const key = name.substring(prefix.length);
            const wide = isWide(key) || isWide(value);
            const k = bytesOf(key, wide), v = bytesOf(value, wide);
            items.push([wide, k, v]);
            total += 9 + k.length + v.length;
        }
    } catch (e) {
        // Storage that cannot even be read (switched off) holds nothing this game can use.
    }
    const block = _malloc(total + 1);
    let at = block;
    for (const item of items) {
        HEAPU8[at++] = item[0] ? 1 : 0;
        for (const bytes of [item[1], item[2]]) {
            for (let shift = 0; shift < 32; shift += 8) HEAPU8[at++] = (bytes.length >>> shift) & 255;
            HEAPU8.set(bytes, at);
            at += bytes.length;
        }
    }
    HEAP32[size >> 2] = total;
    return block;
});

// Whether another tab of this page holds the store's lock (page.js asks for it before the game
// starts).
EM_JS(int, scrapyard_store_held_elsewhere, (), {
    return Module["scrapyardStoreLock"] === "elsewhere" ? 1 : 0;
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

// Calls scrapyard_store_turn_over once the game hands the page back to the browser (the end of the
// current task), or after `delay` milliseconds.
EM_JS(void, scrapyard_store_at_turn_end, (int delay), {
    const over = () => _scrapyard_store_turn_over();
    if (delay > 0) setTimeout(over, delay);
    else queueMicrotask(over);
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

// False for an item the game never wrote: no kind, or an int that is no number.
bool Decode(std::string_view key, std::string_view stored, const SettingsFile::EntrySink& onEntry) {
    if (stored.size() < 2 || stored[1] != ':') return false;
    const std::string_view body = stored.substr(2);
    if (stored[0] == 't') {
        onEntry(key, Settings::Kind::String, 0, body);
        return true;
    }
    if (stored[0] != 'i') return false;
    long long number = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), number);
    if (ec != std::errc() || end != body.data() + body.size() || body.empty()) return false;
    onEntry(key, Settings::Kind::Int, number, {});
    return true;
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

struct Item {
    std::string value;
    bool wide = false; // key and value are UTF-8 of an item with characters no byte makes
};

// Every item under the prefix, name -> stored value.
std::map<std::string, Item> Snapshot(const std::string& prefix) {
    std::map<std::string, Item> items;
    int size = 0;
    std::uint8_t* block = scrapyard_store_dump(prefix.data(), static_cast<int>(prefix.size()), &size);
    const std::uint8_t* at = block;
    const std::uint8_t* end = block + size;
    while (end - at >= 9) {
        const bool wide = *at++ != 0;
        const std::uint32_t keyLength = ReadLength(at);
        std::string key(reinterpret_cast<const char*>(at + 4), keyLength);
        at += 4 + keyLength;
        const std::uint32_t valueLength = ReadLength(at);
        std::string value(reinterpret_cast<const char*>(at + 4), valueLength);
        at += 4 + valueLength;
        items.emplace(std::move(key), Item{std::move(value), wide});
    }
    std::free(block);
    return items;
}

constexpr const char* kStorageRefused = "the browser's storage is full or switched off";

SettingsFile::Result Refused(std::string_view what) {
    // A full storage (its quota is a few megabytes) is the browser's "disk full".
    return {SettingsFile::Result::Kind::Full,
            "the browser's storage refused to keep " + std::string(what) + " (full, or switched off)",
            kStorageRefused};
}

// A key written again within one turn of the page (one task: a frame, or a slice of frames in the
// fast mode) waits for the turn's end, and only its latest value is written then. A pickup rewrites
// the whole record, the fast mode plays dozens of frames in a turn, and each localStorage write
// costs the page tens of microseconds or more. A page cannot be closed or reloaded in the middle
// of a task, so the wait loses nothing. The first write of a key in a turn is made at once, so a
// full or switched-off storage is still met by the call that writes.
struct Turn {
    std::set<std::string> written;            // names written at once this turn
    std::map<std::string, std::string> later; // name -> the latest value, for the turn's end
    bool endAsked = false;
};
Turn& ThisTurn() {
    static Turn turn;
    return turn;
}

// Writes what waits for the turn's end; false while the storage refuses some of it (it stays
// waiting and is tried again about once a second).
bool WriteLater() {
    Turn& turn = ThisTurn();
    for (auto it = turn.later.begin(); it != turn.later.end();) {
        if (!PutItem(it->first, it->second)) return false;
        it = turn.later.erase(it);
    }
    return true;
}

void AskForTurnEnd(int delayMs = 0) {
    Turn& turn = ThisTurn();
    if (turn.endAsked) return;
    turn.endAsked = true;
    scrapyard_store_at_turn_end(delayMs);
}

// One item written at once, or staged while a transaction is open.
SettingsFile::Result Store(const SettingsFile* file, std::string_view key, char kind, std::string_view body) {
    if (!file->writable()) return file->NotWritable();
    std::string name = Prefix(file->path()).append(key);
    std::string value = Encode(kind, body);
    Transaction& t = Transactions()[file];
    if (t.open) {
        t.changes.push_back({Change::Op::Put, std::move(name), std::move(value)});
        return {};
    }
    Turn& turn = ThisTurn();
    if (turn.written.count(name) != 0) {
        turn.later[std::move(name)] = std::move(value);
        return {};
    }
    if (!PutItem(name, value)) return Refused("\"" + std::string(key) + "\"");
    turn.later.erase(name); // an older value still waiting from a refused turn's end
    turn.written.insert(std::move(name));
    AskForTurnEnd();
    return {};
}

// Before anything that reads the storage or removes from it, and when a store closes: what waits
// is written first, so the order of changes is kept.
void WriteWaiting() {
    if (!WriteLater())
        Log::Error(
            "browser store: the storage refused a change made earlier in this turn; it is tried again");
}

} // namespace

// The end of a turn of the page (scrapyard_store_at_turn_end).
extern "C" EMSCRIPTEN_KEEPALIVE void scrapyard_store_turn_over() {
    Turn& turn = ThisTurn();
    turn.endAsked = false;
    turn.written.clear();
    if (WriteLater()) return;
    Log::Error(
        "browser store: the storage refused a change made earlier in this turn; trying again in a second");
    AskForTurnEnd(1000);
}

SettingsFile::SettingsFile(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout,
                           const EntrySink& onEntry)
    : path_(path), busyMs_(static_cast<int>(busyTimeout.count())) {
    WriteWaiting();
    const std::string prefix = Prefix(path_);
    heldElsewhere_ = scrapyard_store_held_elsewhere() != 0;
    // Storage that refuses to keep anything (full, or switched off as some private windows do)
    // still lets the game be played: it plays on what could be read, without saving.
    refused_ = !heldElsewhere_ && !scrapyard_store_available();
    readOnlyReason_ = heldElsewhere_ ? "the game is open in another tab" : refused_ ? kStorageRefused : "";
    const std::map<std::string, Item> items = Snapshot(prefix);
    std::set<std::string> keptAs;
    for (const auto& [key, item] : items) {
        if (!item.wide && Decode(key, item.value, onEntry)) continue;
        if (heldElsewhere_ || refused_) {
            Log::Warning("browser store: item \"" + prefix + key +
                         "\" is not in a form this game wrote; left as it is");
            continue;
        }
        // Kept under a name of its own first, so the fresh value the game writes never costs the
        // only copy.
        std::string aside = key + ".unreadable";
        for (int n = 2; items.count(aside) != 0 || keptAs.count(aside) != 0; ++n)
            aside = key + ".unreadable-" + std::to_string(n);
        keptAs.insert(aside);
        if (!PutItem(prefix + aside, Encode('t', item.value))) {
            Log::Error(
                "browser store: item \"" + prefix + key +
                "\" is not in a form this game wrote and could not be kept aside (the storage is full); "
                "left as it is");
            continue;
        }
        RemoveItems(prefix + key, false);
        Log::Warning("browser store: item \"" + prefix + key +
                     "\" is not in a form this game wrote; kept it as \"" + aside + "\"");
        onEntry(aside, Settings::Kind::String, 0, item.value);
        notice_ = "Saved progress could not be read; a copy is kept";
    }
}

SettingsFile::~SettingsFile() {
    WriteWaiting();
    Transactions().erase(this);
}

// The page holds the browser's lock (page.js); there is no lock file.
SettingsFile::LockFile::~LockFile() = default;
void SettingsFile::LockFile::Close() {}

// The page's storage has no log to copy back; the desktop store's copying thread has nothing to do.
class SettingsFile::Checkpointer {};
// A page is not killed between two of its own statements, and it writes a key changed again within
// one turn once, at the turn's end (above): there is nothing for a change log to keep.
class SettingsFile::ChangeLog {};
bool SettingsFile::Keep(std::string_view, Settings::Kind, int, std::string_view) {
    return false;
}
void SettingsFile::KeptWritten() {}

// localStorage is always open for writing unless it refused the probe or another tab has the store;
// a refused write says why on its own.
bool SettingsFile::writable() const {
    return !heldElsewhere_ && !refused_;
}
bool SettingsFile::Reopen() {
    if (heldElsewhere_) return false;
    if (refused_) refused_ = !scrapyard_store_available();
    return !refused_;
}
SettingsFile::Result SettingsFile::NotWritable() const {
    return {Result::Kind::ReadOnly, readOnlyReason_, readOnlyReason_};
}
void SettingsFile::Checkpoint() {}
bool SettingsFile::CanMove() {
    return false;
}
bool SettingsFile::HasMoved() {
    return false;
}
std::filesystem::path SettingsFile::StartOver() {
    return {};
}

SettingsFile::Result SettingsFile::Begin() {
    Transaction& t = Transactions()[this];
    t.open = true;
    t.changes.clear();
    return {};
}

SettingsFile::Result SettingsFile::Commit() {
    WriteWaiting();
    Transaction& t = Transactions()[this];
    t.open = false;
    const std::string prefix = Prefix(path_);
    const std::map<std::string, Item> before = Snapshot(prefix);
    for (const Change& c : t.changes) {
        if (c.op == Change::Op::Put && !PutItem(c.name, c.value)) {
            // Back to what was there: remove everything under the prefix, then restore it.
            RemoveItems(prefix, true);
            for (const auto& [key, item] : before)
                if (!item.wide) PutItem(prefix + key, item.value);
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
    if (!writable()) return NotWritable();
    WriteWaiting();
    std::string name = Prefix(path_).append(key);
    Transaction& t = Transactions()[this];
    if (t.open)
        t.changes.push_back({Change::Op::Remove, std::move(name), {}});
    else
        RemoveItems(name, false);
    return {};
}

SettingsFile::Result SettingsFile::DeleteAll() {
    if (!writable()) return NotWritable();
    WriteWaiting();
    std::string prefix = Prefix(path_);
    Transaction& t = Transactions()[this];
    if (t.open)
        t.changes.push_back({Change::Op::RemoveAll, std::move(prefix), {}});
    else
        RemoveItems(prefix, true);
    return {};
}

} // namespace engine
