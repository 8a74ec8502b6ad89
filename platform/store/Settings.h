#pragma once
// The persistent key-value settings store: integers and texts under case-sensitive text keys.
// Reads are served from memory; on a file store every change is written through at once, each in
// its own transaction, so a run can end at any moment and keep every change that was written.
//
// A change the file cannot take at once (locked by another process, read-only, disk full, I/O
// error) still changes memory and waits as pending, the latest value per key winning, until a
// retry writes it. Writing never throws for that and never waits for a lock, so a save never holds
// a frame; RetryPending (run at the end of every frame by SettingsRetry) and Flush write it later.
//
// Until OpenFile or UseMemory is called the store is an empty in-memory one, which is what tests
// and tools start from. The store is not reset with a new Scene: it is the one thing meant to
// outlive scenes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A store that cannot be opened: held by another process past the busy wait, unreadable, or no store
// can be made where it should be.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    static constexpr const char* fileName = "settings.db";

    enum class Kind { Int, String };
    struct Entry {
        std::string key;
        Kind kind = Kind::Int;
        int intValue = 0; // when kind is Int
        std::string text; // when kind is String
    };

    // A key holds one kind; asking for the other kind gives the fallback.
    static int GetInt(std::string_view key, int fallback = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Every key with its kind and value, in byte order of the keys.
    static std::vector<Entry> Entries();

    // Opens (or creates, with its folders) the store at `path`. A file that is not a store (not a
    // database, damaged, other tables) is moved aside under a timestamped name and a fresh store is
    // made in its place (logged as an error). A store that can be read but not written (read-only
    // file or folder, full disk) is loaded and left where it is; every change then waits pending
    // and opening it for writing is retried (logged once as an error). Throws SettingsError when
    // the file stays locked by another process past the busy wait, cannot be read, or no store can
    // be made at all; the store is then an empty in-memory one.
    static void OpenFile(const std::filesystem::path& path);
    // OpenFile on settings.db in Application::persistentDataPath().
    static void OpenDefault();
    // Drops any file and starts an empty in-memory store.
    static void UseMemory();
    // Closes the file, if any; the store is an empty in-memory one again.
    static void Close();

    static bool isFile();
    // The open file, or empty for the in-memory store.
    static std::filesystem::path filePath();
    // How long an operation waits for another process's lock before giving up.
    static std::chrono::milliseconds busyTimeout();
    static void setBusyTimeout(std::chrono::milliseconds timeout);

    // With this on, a change to a file store is first kept in the store's change log, a small file
    // beside it mapped into memory, which a killed process cannot lose; RetryPending at the frame's
    // end (or Flush, or Close) writes all the changes kept in one transaction. A frame's dozens of
    // saves then cost one transaction, not one each. A deletion, a full log or a store that fails
    // writes as without it. Off at start; the game turns it on, tools and tests mostly leave it off.
    static void setWriteAtFrameEnd(bool on);
    static bool writeAtFrameEnd();

    // Keys whose latest value (or deletion) has not reached the file yet (kept ones included).
    static std::size_t pendingWrites();
    // Why changes are not reaching the file, in a few words for the player ("the disk is full");
    // empty while every change is written.
    static const std::string& problem();
    // True while the file cannot be written at all (read-only, full, failing), not just busy.
    static bool unwritable();
    // Writes what is pending when a retry is due (soon after a lock, about once a second after
    // other failures). Costs next to nothing when nothing is pending; never waits.
    static void RetryPending();
    // Writes what is pending, trying again for up to `wait`; true when nothing is left pending.
    static bool Flush(std::chrono::milliseconds wait);
    // Writes to the file that failed since it was opened (each try counts once).
    static std::uint64_t failedWrites();
    // True while another game holds this store: its entries were loaded, and nothing is written
    // for as long as it is open (this game's memory would overwrite the other's progress).
    static bool heldElsewhere();

    // Something that happened to the progress that the player should hear of once, in a sentence
    // for the screen (a damaged store carried into a fresh one, the file deleted during play and
    // written again); empty when nothing has. A new one replaces the last and raises noticeSerial.
    static const std::string& notice();
    static std::uint32_t noticeSerial();
    static void Announce(std::string_view text);

    // Keys looked up one by one, before anything else is read, when a damaged store is salvaged:
    // the ones the game can least do without.
    static void setSalvageFirst(std::vector<std::string> keys);
    static const std::vector<std::string>& salvageFirst();
};

} // namespace engine
