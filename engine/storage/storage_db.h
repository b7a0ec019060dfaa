#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The save-data store and the preference store: two tables of one SQLite file in the data
// folder. Each save record is kept whole under its key as a JSON object; every write is one
// transaction, so a crash leaves the old or the new record, never a torn one. Not thread-safe:
// use from the main thread.
class StorageDb {
  public:
    // What reading a save record found.
    // Unreadable: the store failed to read it (an I/O error, a damaged page); it may exist.
    enum class ReadStatus { Missing, Ok, Corrupt, Unreadable };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        nlohmann::json value;  // the record (a JSON object) when status is Ok
        std::string asideKey;  // where a corrupt record was kept, when status is Corrupt
    };

    // Opens (creating when missing; a zero-length file is taken as a new store) the database
    // file at `file`; nothing, with `error` naming the file and why, when it cannot be opened,
    // is damaged (SQLite's quick check), holds another program's tables or cannot be written.
    // A refused file is left as it is. A new store's tables are made by its first write, in
    // the same transaction, so a fresh save's first records cost one commit.
    static std::unique_ptr<StorageDb> Open(const std::filesystem::path& file, std::string* error);
    ~StorageDb();
    StorageDb(const StorageDb&) = delete;
    StorageDb& operator=(const StorageDb&) = delete;

    // The file name used in the data folder.
    static constexpr std::string_view kFileName = "save.db";

    // Save records.
    // The record under `key`. A stored text that is not a JSON object is reported in the
    // engine log and kept aside (SetAside), and Corrupt is returned; a failed read is logged
    // and gives Unreadable, never Missing.
    ReadResult ReadRecord(std::string_view key);
    // True when a record (even an empty one) is stored under `key`.
    bool HasRecord(std::string_view key);
    // Writes the record whole under `key`; false (and an engine log error) when the write
    // failed, the old record then stays.
    bool WriteRecord(std::string_view key, const nlohmann::json& record);
    // Stores an empty value under `key` (a record that loads as none).
    bool WriteEmpty(std::string_view key);
    // The raw stored text under `key`; nothing when there is none.
    std::optional<std::string> ReadText(std::string_view key);
    // Renames the stored entry `key` to "<key>.corrupt.<n>" (first free n) and returns that
    // name; "" when there was nothing to move or the move failed.
    std::string SetAside(std::string_view key);

    // Runs `body` inside one transaction: every write it makes lands together or not at all.
    // When `body` throws, the writes are rolled back and the exception passes on. False when
    // the commit failed (the writes are then rolled back). Not nestable.
    bool InTransaction(const std::function<void()>& body);

    // Preferences (key-value, float, integer or text). A getter gives nothing when the key is
    // missing or holds another kind.
    std::optional<float> GetFloat(std::string_view key);
    std::optional<int32_t> GetInt(std::string_view key);
    std::optional<std::string> GetString(std::string_view key);
    bool HasKey(std::string_view key);
    bool SetFloat(std::string_view key, float value);
    bool SetInt(std::string_view key, int32_t value);
    bool SetString(std::string_view key, std::string_view value);

    // Fault injection for tests of crash safety: after `writes` more successful writes every
    // write fails, as on a full disk or a killed process; a negative count turns it off.
    void FailWritesAfter(int writes) { writesLeft_ = writes; }

  private:
    explicit StorageDb(sqlite3* db) : db_(db) {}
    bool Exec(const char* sql);
    bool Put(const char* sql, std::string_view key, std::string_view value);
    // The first column of the row, nothing without one; a failed read is logged and sets
    // `failed`.
    std::optional<std::string> Get(const char* sql, std::string_view key, bool* failed = nullptr);

    // The statement of `sql`, prepared on its first use and kept; nullptr when it does not
    // prepare.
    sqlite3_stmt* Prepared(const char* sql);

    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    bool inTransaction_ = false;
    // A new store's tables are not made yet: reads find nothing, the first write makes them.
    bool tablesPending_ = false;
    int writesLeft_ = -1;
};

}  // namespace engine
