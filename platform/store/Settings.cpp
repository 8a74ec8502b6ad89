#include "platform/store/Settings.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsFile.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <thread>

namespace engine {
namespace {

struct Value {
    Settings::Kind kind = Settings::Kind::Int;
    int number = 0;
    std::string text;     // kept, even when the key turns Int, so switching back reuses its capacity
    bool clamped = false; // the file holds an integer beyond 32 bits, which `number` only stands for
};

// A change waiting for the file. Only the latest per key is kept.
struct Pending {
    enum class Op { Int, Text, Delete };
    Op op = Op::Int;
    int number = 0;
    std::string text;
};

using Clock = std::chrono::steady_clock;
// A lock is usually let go soon; the other failures are worth a try about once a second.
constexpr std::chrono::milliseconds busyRetry{50};
constexpr std::chrono::milliseconds failureRetry{1000};
// Failures this far apart belong to different spells, each said once.
constexpr std::chrono::seconds spellGap{30};

struct State {
    // Transparent comparison: lookups by string_view allocate nothing.
    std::map<std::string, Value, std::less<>> values;
    std::unique_ptr<SettingsFile> file;
    std::chrono::milliseconds busyTimeout{2000};

    std::map<std::string, Pending, std::less<>> pending;
    bool writeAtFrameEnd = false;
    bool clearAllPending = false; // DeleteAll comes first, then `pending`
    bool failing = false;         // a write has failed and none has landed since
    bool unwritable = false;
    Clock::time_point nextRetry;
    std::string problem;
    std::uint64_t failedWrites = 0;
    Clock::time_point nextMoveCheck;
    Clock::time_point lastFailure; // of the current spell of failures; zero: none yet
    bool lastUnwritable = false;
    bool saidFailure = false; // the spell was logged, and its end is yet to be
    std::string notice;
    std::uint32_t noticeSerial = 0;
    std::vector<std::string> salvageFirst;

    bool anyPending() const { return clearAllPending || !pending.empty(); }
    void ResetWrites() {
        pending.clear();
        clearAllPending = false;
        failing = unwritable = false;
        problem.clear();
        notice.clear();
        failedWrites = 0;
        lastFailure = {};
        lastUnwritable = saidFailure = false;
    }
};

State& TheState() {
    static State state;
    return state;
}

const Value* Find(std::string_view key) {
    const auto& values = TheState().values;
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

Value& Slot(std::string_view key) {
    auto& values = TheState().values;
    auto it = values.find(key);
    if (it == values.end()) it = values.emplace(std::string(key), Value{}).first;
    return it->second;
}

void Remember(std::string_view key, Settings::Kind kind, long long number, std::string_view text) {
    Value& v = Slot(key);
    v.kind = kind;
    v.number = static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
    v.clamped = v.number != number;
    v.text.assign(text);
}

// A few words for the player; the log line carries SQLite's own.
std::string ShortReason(const SettingsFile::Result& r) {
    if (!r.forPlayer.empty()) return r.forPlayer;
    if (r.busy()) return "the store is locked by another program";
    if (r.full()) return "the disk is full";
    return r.message;
}

// Remembers that the file refused a write: says so once per spell of failures, and sets when to try
// again. A nearly full disk takes a save now and then (a checkpoint frees room in the log) and
// refuses the next, so a spell lasts until writes have gone on without a failure of the same
// kind for a while, not just until one lands.
void NoteFailure(State& s, const SettingsFile::Result& r) {
    ++s.failedWrites;
    const bool unwritable = !r.busy();
    const Clock::time_point now = Clock::now();
    const bool sameSpell = s.lastFailure != Clock::time_point{} && now - s.lastFailure < spellGap &&
                           unwritable == s.lastUnwritable;
    if (!sameSpell) {
        const std::string where = "settings store " + s.file->path().string();
        if (unwritable)
            Log::Error(where + " cannot be written (" + r.message +
                       "); progress is kept in memory and saving is retried");
        else
            Log::Warning(where + " is locked by another process; saves wait and are retried");
        s.saidFailure = true;
    }
    s.lastFailure = now;
    s.lastUnwritable = unwritable;
    s.failing = true;
    s.unwritable = unwritable;
    s.problem = ShortReason(r);
    s.nextRetry = now + (unwritable ? failureRetry : busyRetry);
}

void NoteLanded(State& s) {
    if (s.failing && s.saidFailure) Log::Info("settings store " + s.file->path().string() + ": saving again");
    if (s.failing) s.saidFailure = false;
    s.failing = s.unwritable = false;
    s.problem.clear();
}

void AddPending(State& s, std::string_view key, Pending::Op op, int number, std::string_view text) {
    auto it = s.pending.find(key);
    if (it == s.pending.end()) it = s.pending.emplace(std::string(key), Pending{}).first;
    it->second.op = op;
    it->second.number = number;
    it->second.text.assign(text);
}

SettingsFile::Result WriteOne(SettingsFile& file, std::string_view key, const Pending& p) {
    switch (p.op) {
    case Pending::Op::Int:
        return file.PutInt(key, p.number);
    case Pending::Op::Text:
        return file.PutText(key, p.text);
    default:
        return file.Delete(key);
    }
}

// Every entry in memory waits to be written, for a store that starts out empty.
void AllPending(State& s) {
    s.pending.clear();
    s.clearAllPending = false;
    for (const auto& [key, v] : s.values)
        AddPending(s, key, v.kind == Settings::Kind::Int ? Pending::Op::Int : Pending::Op::Text, v.number,
                   v.kind == Settings::Kind::String ? std::string_view(v.text) : std::string_view());
}

void Post(State& s, std::string_view text) {
    s.notice.assign(text);
    ++s.noticeSerial;
}

bool WritePending(State& s);

// A store deleted, renamed or replaced while the game has it open takes every later write into a
// file nobody will read again, with no error: that is looked for about once a second (the check is
// one stat of the path) and once more before the run ends, and the whole of memory goes into a
// fresh store at the same path.
void CheckMoved(State& s, bool now) {
    if (!SettingsFile::CanMove() || !s.file || s.file->heldElsewhere()) return;
    const Clock::time_point t = Clock::now();
    if (!now && t < s.nextMoveCheck) return;
    s.nextMoveCheck = t + failureRetry;
    if (!s.file->HasMoved()) return;
    const std::filesystem::path aside = s.file->StartOver();
    const std::string where = "settings store " + s.file->path().string();
    Log::Error(
        where +
        (aside.empty() ? " was deleted" : " was replaced by another file (kept as " + aside.string() + ")") +
        " while the game had it open; the progress in memory is written to a fresh store there");
    Post(s, aside.empty() ? "The progress file was deleted; saved it again"
                          : "The progress file was replaced; saved it again");
    AllPending(s);
    s.failing = false;
    WritePending(s);
}

// Everything pending in one transaction, so the file never holds half of it.
bool WritePending(State& s) {
    SettingsFile& file = *s.file;
    if (!file.writable() && !file.Reopen()) {
        NoteFailure(s, file.NotWritable());
        return false;
    }
    if (s.unwritable) file.Checkpoint();
    SettingsFile::Result r = file.Begin();
    if (r.ok() && s.clearAllPending) r = file.DeleteAll();
    for (auto it = s.pending.begin(); r.ok() && it != s.pending.end(); ++it)
        r = WriteOne(file, it->first, it->second);
    if (r.ok()) r = file.Commit();
    if (!r.ok()) {
        file.Rollback();
        NoteFailure(s, r);
        return false;
    }
    s.pending.clear();
    s.clearAllPending = false;
    file.KeptWritten();
    NoteLanded(s);
    return true;
}

// Writes one change through at once when nothing is waiting before it; otherwise it joins the
// pending ones (behind them, so the file never takes a newer change before an older one).
void Write(std::string_view key, Pending::Op op, int number, std::string_view text) {
    State& s = TheState();
    if (!s.file) return;
    // While nothing fails, whatever waits is in the change log, and so is this change once kept.
    if (s.writeAtFrameEnd && !s.failing) {
        const Settings::Kind kind = op == Pending::Op::Int ? Settings::Kind::Int : Settings::Kind::String;
        if (op != Pending::Op::Delete && s.file->Keep(key, kind, number, text)) {
            AddPending(s, key, op, number, text);
            return;
        }
        // A deletion, or a log with no room left: what it holds goes now, this change with it.
        if (s.anyPending()) {
            AddPending(s, key, op, number, text);
            WritePending(s);
            return;
        }
    }
    if (!s.anyPending() && !s.failing) {
        const Pending now{op, number, {}};
        const SettingsFile::Result r =
            op == Pending::Op::Text ? s.file->PutText(key, text) : WriteOne(*s.file, key, now);
        if (r.ok()) return;
        NoteFailure(s, r);
    }
    AddPending(s, key, op, number, text);
}

// The changes kept for the frame's end, before the file is let go. Changes waiting because the
// file fails are let go with it, as always.
void WriteKept(State& s) {
    if (s.file && !s.failing && s.anyPending()) WritePending(s);
}

} // namespace

int Settings::GetInt(std::string_view key, int fallback) {
    const Value* v = Find(key);
    return v && v->kind == Kind::Int ? v->number : fallback;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    const Value* v = Find(key);
    return v && v->kind == Kind::String ? v->text : std::string(fallback);
}

bool Settings::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

// Memory always holds what the file holds with the pending changes laid over it, so a value equal
// to the one in memory is already written or waiting to be: writing it again would change nothing
// but the time the frame takes.
void Settings::SetInt(std::string_view key, int value) {
    if (const Value* v = Find(key); v && v->kind == Kind::Int && v->number == value && !v->clamped) return;
    Write(key, Pending::Op::Int, value, {});
    Value& v = Slot(key);
    v.kind = Kind::Int;
    v.number = value;
    v.clamped = false;
}

void Settings::SetString(std::string_view key, std::string_view value) {
    if (const Value* v = Find(key); v && v->kind == Kind::String && v->text == value) return;
    Write(key, Pending::Op::Text, 0, value);
    Value& v = Slot(key);
    v.kind = Kind::String;
    v.text.assign(value);
}

void Settings::DeleteKey(std::string_view key) {
    State& s = TheState();
    const auto it = s.values.find(key);
    if (it == s.values.end()) return;
    Write(key, Pending::Op::Delete, 0, {});
    s.values.erase(it);
}

void Settings::DeleteAll() {
    State& s = TheState();
    if (s.file) {
        s.pending.clear();
        s.clearAllPending = true;
        if (!s.failing) WritePending(s);
    }
    s.values.clear();
}

std::vector<Settings::Entry> Settings::Entries() {
    std::vector<Entry> entries;
    for (const auto& [key, v] : TheState().values)
        entries.push_back(
            {key, v.kind, v.kind == Kind::Int ? v.number : 0, v.kind == Kind::String ? v.text : ""});
    return entries;
}

void Settings::OpenFile(const std::filesystem::path& path) {
    State& s = TheState();
    WriteKept(s);
    s.file.reset();
    s.values.clear();
    s.ResetWrites();
    try {
        s.file = std::make_unique<SettingsFile>(path, s.busyTimeout, Remember);
    } catch (...) {
        s.values.clear();
        throw;
    }
    s.nextMoveCheck = Clock::now() + failureRetry;
    if (!s.file->notice().empty()) Post(s, s.file->notice());
    if (s.file->heldElsewhere()) {
        s.failing = s.unwritable = true;
        s.problem = s.file->readOnlyReason();
        // Said here once for the whole run; the writes it refuses are the same spell.
        s.lastFailure = Clock::now();
        s.lastUnwritable = s.saidFailure = true;
        Log::Error("settings store " + path.string() + " is in use (" + s.problem +
                   "); this game plays on its progress without saving anything");
        return;
    }
    // What was carried out of a damaged store goes into the fresh one the way any change does, so
    // a fresh store that cannot take it keeps it pending.
    for (const SettingsFile::Row& row : s.file->carried())
        AddPending(s, row.key, row.kind == Kind::Int ? Pending::Op::Int : Pending::Op::Text,
                   Find(row.key)->number, row.text);
    if (!s.file->writable()) {
        s.failing = s.unwritable = true;
        s.problem = s.file->readOnlyReason();
        s.nextRetry = Clock::now() + failureRetry;
        s.lastFailure = Clock::now();
        s.lastUnwritable = s.saidFailure = true;
        Log::Error("settings store " + path.string() + " can be read but not written (" + s.problem +
                   "); progress is loaded, kept in memory and saving is retried");
    } else if (s.anyPending()) {
        WritePending(s);
    }
}

void Settings::OpenDefault() {
    OpenFile(Application::persistentDataPath() / fileName);
}

void Settings::UseMemory() {
    Close();
}

void Settings::Close() {
    State& s = TheState();
    WriteKept(s);
    s.file.reset();
    s.values.clear();
    s.ResetWrites();
}

bool Settings::isFile() {
    return TheState().file != nullptr;
}

std::filesystem::path Settings::filePath() {
    const State& s = TheState();
    return s.file ? s.file->path() : std::filesystem::path();
}

std::chrono::milliseconds Settings::busyTimeout() {
    return TheState().busyTimeout;
}
void Settings::setBusyTimeout(std::chrono::milliseconds timeout) {
    TheState().busyTimeout = timeout;
}

void Settings::setWriteAtFrameEnd(bool on) {
    State& s = TheState();
    if (!on) WriteKept(s);
    s.writeAtFrameEnd = on;
}

bool Settings::writeAtFrameEnd() {
    return TheState().writeAtFrameEnd;
}

std::size_t Settings::pendingWrites() {
    const State& s = TheState();
    return s.pending.size() + (s.clearAllPending ? 1 : 0);
}

const std::string& Settings::problem() {
    return TheState().problem;
}

bool Settings::unwritable() {
    return TheState().unwritable;
}

std::uint64_t Settings::failedWrites() {
    return TheState().failedWrites;
}

bool Settings::heldElsewhere() {
    const State& s = TheState();
    return s.file && s.file->heldElsewhere();
}

const std::string& Settings::notice() {
    return TheState().notice;
}

std::uint32_t Settings::noticeSerial() {
    return TheState().noticeSerial;
}

void Settings::Announce(std::string_view text) {
    Post(TheState(), text);
}

void Settings::setSalvageFirst(std::vector<std::string> keys) {
    TheState().salvageFirst = std::move(keys);
}

const std::vector<std::string>& Settings::salvageFirst() {
    return TheState().salvageFirst;
}

void Settings::RetryPending() {
    State& s = TheState();
    if (!s.file) return;
    CheckMoved(s, false);
    if (!s.anyPending() || Clock::now() < s.nextRetry) return;
    WritePending(s);
}

bool Settings::Flush(std::chrono::milliseconds wait) {
    State& s = TheState();
    if (!s.file) return true;
    CheckMoved(s, true);
    // Another game's store takes nothing from this one, however long it is waited for.
    if (s.file->heldElsewhere()) return !s.anyPending();
    const Clock::time_point deadline = Clock::now() + wait;
    while (s.anyPending() && !WritePending(s)) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(busyRetry, deadline - now));
    }
    return true;
}

} // namespace engine
