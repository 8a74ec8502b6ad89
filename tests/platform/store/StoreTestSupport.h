/*
 * Gives store tests a private folder, whole-file reading and writing, and a plain SQLite
 * connection that bypasses the store's own code. A test lets the store write, then asks RawDb what
 * the file holds, or damages the bytes with ReadFile and WriteFile.
 */
#pragma once
// A fresh folder per test, and a second, raw SQLite connection to look at a store from outside.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace engine::test {

class TempFolder {
public:
    TempFolder() {
        // One counter for the whole process; together with the process id it keeps folders of
        // tests running side by side apart.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("scrapyard-store-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The overload with an error code does not throw on a failed removal, as a destructor must
        // not.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened reads as empty text.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class RawDb {
public:
    explicit RawDb(const std::filesystem::path& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    int Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // The first column of the first row, or "<none>".
    std::string Query(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        // Also the answer when the statement fails, so a missing row and an error look alike.
        std::string result = "<none>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            // The length comes from SQLite, so zero bytes inside a value are kept; NULL becomes
            // empty text.
            result.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        }
        sqlite3_finalize(s);
        return result;
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace engine::test
