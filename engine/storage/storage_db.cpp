/*
 * Stores JSON records and typed preferences as text in two tables of one SQLite file. Open first
 * establishes that the file is undamaged, has this store's tables or none, and takes writes;
 * otherwise it reports one reason and returns null. After that, reads go through Get and writes
 * through Put, both using prepared statements kept for the life of the store. A new file gets its
 * tables with its first transaction, and tablesPending_ marks the time until then, when reads find
 * nothing.
 */
#include "engine/storage/storage_db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace engine {

namespace {

// ForeignTables lists the same columns in the same order; a change here must be made there too, or
// existing files are refused.
#define QX_STORE_TABLES                                                                 \
    "CREATE TABLE IF NOT EXISTS save_data (key TEXT PRIMARY KEY, value TEXT NOT NULL);" \
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY, kind TEXT NOT NULL," \
    " value TEXT NOT NULL);"
// Without BEGIN and COMMIT, because InTransaction runs it inside a transaction it has already
// opened, and SQLite does not nest them.
constexpr const char* kTables = QX_STORE_TABLES;
// Both tables in one transaction: one commit.
constexpr const char* kSchema = "BEGIN IMMEDIATE;" QX_STORE_TABLES "COMMIT;";
#undef QX_STORE_TABLES

// The whole stored text as a number of type T; nothing when absent or malformed.
template <class T>
std::optional<T> Number(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    T value{};
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Both checks are needed: from_chars stops at the first character it cannot use, so "12abc"
    // parses as 12 with `end` short of the text's end. "1.5" read as an integer is refused the
    // same way.
    if (ec != std::errc() || end != text->data() + text->size()) {
        return std::nullopt;
    }
    return value;
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
    // step.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// For a statement used once: prepared here and finalized with the scope. `stmt` stays null when
// the SQL does not prepare, so users check it before stepping.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void Bind(int index, std::string_view text) { BindText(stmt, index, text); }
};

// One use of a store's kept statement: bound, stepped, then reset for the next use.
struct Use {
    sqlite3_stmt* stmt;
    explicit Use(sqlite3_stmt* statement) : stmt(statement) {}
    // The reset ends the statement's hold on the database; a SELECT left on its row would keep its
    // read transaction open. The statement itself stays owned by the store.
    ~Use() {
        if (stmt != nullptr) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    void Bind(int index, std::string_view text) { BindText(stmt, index, text); }
};

}  // namespace

namespace {

struct Column {
    std::string name;
    std::string type;
    bool not_null;
    bool primary_key;
    bool operator==(const Column&) const = default;
};

// The columns of `table` as the database declares them; empty when there is no such table.
std::vector<Column> ColumnsOf(sqlite3* db, const char* table) {
    std::vector<Column> columns;
    Statement s(db, (std::string("PRAGMA table_info(") + table + ")").c_str());
    while (s.stmt != nullptr && sqlite3_step(s.stmt) == SQLITE_ROW) {
        auto text = [&](int i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, i));
            return std::string(t ? t : "");
        };
        // In a table_info row, column 1 is the name, 2 the type, 3 the NOT NULL flag and 5 the
        // place in the primary key, counted from 1, with 0 for a column outside it.
        columns.push_back({text(1), text(2), sqlite3_column_int(s.stmt, 3) != 0,
                           sqlite3_column_int(s.stmt, 5) != 0});
    }
    return columns;
}

// Why the file's tables are not this store's; "" when they are ours or not there yet.
std::string ForeignTables(sqlite3* db) {
    struct Table {
        const char* name;
        std::vector<Column> columns;
    };
    // `key` is expected without NOT NULL although it is the primary key: SQLite does not imply NOT
    // NULL for a TEXT primary key and reports the flag as 0.
    const Table ours[] = {
        {"save_data", {{"key", "TEXT", false, true}, {"value", "TEXT", true, false}}},
        {"preferences",
         {{"key", "TEXT", false, true},
          {"kind", "TEXT", true, false},
          {"value", "TEXT", true, false}}},
    };
    for (const Table& table : ours) {
        std::vector<Column> found = ColumnsOf(db, table.name);
        // A missing table passes, since Open's schema step adds it. For a present one, names,
        // types, flags and column order must all match.
        if (found.empty() || found == table.columns) {
            continue;
        }
        std::string names;
        for (const Column& c : found) {
            names += (names.empty() ? "" : ", ") + c.name + (c.type.empty() ? "" : " " + c.type);
        }
        return std::string("its table '") + table.name +
               "' is not this game's (its columns: " + names + ")";
    }
    return "";
}

// Why the file holds another program's database: tables, none of them this store's. "" when
// it has none or has ours.
std::string OthersTables(sqlite3* db) {
    Statement s(db,
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
                " ORDER BY name");
    std::string names;
    while (s.stmt != nullptr && sqlite3_step(s.stmt) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        const std::string name = t ? t : "";
        // One table of ours is enough to accept the file, whatever other tables stand beside it.
        if (name == "save_data" || name == "preferences") {
            return "";
        }
        names += (names.empty() ? "" : ", ") + name;
    }
    return names.empty() ? "" : "it is another program's database (its tables: " + names + ")";
}

// Why the file's pages are damaged, from SQLite's own check; "" when it finds nothing.
std::string Damage(sqlite3* db) {
    // The argument stops the check at the first problem, which is enough for a one-line reason. An
    // intact database yields the single row "ok".
    Statement s(db, "PRAGMA quick_check(1)");
    if (s.stmt == nullptr) {
        return std::string("it is damaged (") + sqlite3_errmsg(db) + ")";
    }
    const int rc = sqlite3_step(s.stmt);
    if (rc != SQLITE_ROW) {
        return std::string("it is damaged (") + sqlite3_errmsg(db) + ")";
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    std::string found = t ? t : "";
    std::replace(found.begin(), found.end(), '\n', ' ');  // one line for the error
    return found == "ok" ? "" : "it is damaged (" + found + ")";
}

// Whether writes reach the file: a write made and rolled back, so that neither the database
// nor its folder is changed. "" when they do, else why not.
std::string WriteRefusal(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main") == 1) {
        return "the file is read-only";
    }
    // IMMEDIATE asks for the write lock now instead of at the first write, so a refusal already
    // shows here.
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db,
                          "CREATE TABLE qx_write_probe (x);"
                          "INSERT INTO qx_write_probe VALUES (1);",
                          nullptr, nullptr, nullptr);
    }
    // Message and code are read before the ROLLBACK, which would replace both with its own result.
    const std::string why = rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
    const int extended = sqlite3_extended_errcode(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        return "";
    }
    // The low byte of an extended code is its primary code: 782 & 0xff is 14, SQLITE_CANTOPEN.
    // SQLITE_READONLY_DIRECTORY (1544) is compared whole, because its low byte, 8, is shared by
    // every read-only error.
    if (extended == SQLITE_READONLY_DIRECTORY || (extended & 0xff) == SQLITE_CANTOPEN) {
        return "its folder cannot be written (" + why + ")";
    }
    return "it cannot be written (" + why + ")";
}

// Makes the missing file `file` empty (a new store), setting `made`; "" when it was made or
// another writer made it first, else why not.
std::string CreateRefusal(const std::filesystem::path& file, bool* made) {
    // O_EXCL makes the call fail when the file already exists, so `made` is true only for a file
    // created here. Losing that race gives EEXIST, which is no refusal; Open then probes the file
    // with WriteRefusal.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    *made = fd >= 0;
    if (fd < 0) {
        return errno == EEXIST
                   ? ""
                   : std::string("its folder cannot be written (") + std::strerror(errno) + ")";
    }
    ::close(fd);
    return "";
}

}  // namespace

std::unique_ptr<StorageDb> StorageDb::Open(const std::filesystem::path& file, std::string* error) {
    // A missing or empty file holds nothing to check: only whether it can be written. Its
    // tables come with its first write, in that write's transaction.
    std::error_code size_error;
    const uintmax_t size = std::filesystem::file_size(file, size_error);
    const bool missing = size_error == std::errc::no_such_file_or_directory;
    // A size that cannot be read for another reason than a missing file counts as not fresh, so
    // the full checks run.
    const bool fresh = size_error ? missing : size == 0;
    sqlite3* db = nullptr;
    // A missing file is made here, empty: making it is the proof that its folder takes writes.
    bool made = false;
    std::string why = missing ? CreateRefusal(file, &made) : "";
    if (why.empty()) {
        const int rc =
            sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open usually still yields a handle carrying the message; it is null when
            // SQLite could not allocate one.
            why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        } else if (fresh) {
            sqlite3_busy_timeout(db, 2000);
            if (!made) {
                why = WriteRefusal(db);
            }
        } else {
            // The checks below run in order and the first reason found ends the chain. Those that
            // only read come first, so the write probe is not tried on a damaged file or one that
            // belongs to another program.
            sqlite3_busy_timeout(db, 2000);
            // Reading the schema tells a database from another file without writing to it.
            if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
                SQLITE_OK) {
                why = sqlite3_errmsg(db);
            } else if (why = Damage(db); !why.empty()) {
            } else if (why = ForeignTables(db); !why.empty()) {
            } else if (why = OthersTables(db); why.empty()) {
                why = WriteRefusal(db);
            }
            // Changes nothing when both tables exist and adds the one that is missing.
            // sqlite3_exec stops at the first failing statement, which can leave BEGIN open, hence
            // the ROLLBACK.
            if (why.empty() && sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
                why = sqlite3_errmsg(db);
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
    }
    if (!why.empty()) {
        if (error) {
            *error = "cannot use the save store '" + file.string() + "': " + why +
                     "; it was left as it is";
        }
        // Needed after a failed open too, as the handle must still be released; a null handle is
        // ignored.
        sqlite3_close(db);
        return nullptr;
    }
    auto store = std::unique_ptr<StorageDb>(new StorageDb(db));
    store->tablesPending_ = fresh;
    return store;
}

StorageDb::~StorageDb() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, stmt] : statements_) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db_);
}

sqlite3_stmt* StorageDb::Prepared(const char* sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) {
        return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK || stmt == nullptr) {
        sqlite3_finalize(stmt);
        return nullptr;  // not kept: the next use tries again
    }
    statements_.emplace(sql, stmt);
    return stmt;
}

bool StorageDb::Exec(const char* sql) {
    char* message = nullptr;
    // On failure SQLite allocates the message, which must be released with sqlite3_free.
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        log::Error(std::string("storage: ") + (message ? message : "statement failed"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Runs an INSERT whose ?1 is the key and ?2 the value. writesLeft_ is a budget: 0 refuses the
// write, a positive count drops by one for each attempt, and a negative one is neither refused nor
// counted.
bool StorageDb::Put(const char* sql, std::string_view key, std::string_view value) {
    if (writesLeft_ == 0) {
        log::Error("storage: cannot write '" + std::string(key) + "': write refused");
        return false;
    }
    if (tablesPending_ && !inTransaction_) {
        // The tables and the write in one transaction (which makes the tables).
        bool written = false;
        // The inner call finds inTransaction_ set and goes on to the write itself. Returning
        // before the countdown below means the budget is charged once, by the inner call. Success
        // needs the commit too, since a write that is rolled back is gone.
        const bool committed = InTransaction([&] { written = Put(sql, key, value); });
        return written && committed;
    }
    if (writesLeft_ > 0) {
        --writesLeft_;
    }
    Use s(Prepared(sql));
    if (s.stmt == nullptr) {
        log::Error(std::string("storage: ") + sqlite3_errmsg(db_));
        return false;
    }
    s.Bind(1, key);
    s.Bind(2, value);
    if (sqlite3_step(s.stmt) != SQLITE_DONE) {
        log::Error("storage: cannot write '" + std::string(key) + "': " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

// Returns the first column of the row for `key`. No row and a failed read both give nothing;
// `failed` tells them apart for callers that must not take an error for absence.
std::optional<std::string> StorageDb::Get(const char* sql, std::string_view key, bool* failed) {
    if (failed != nullptr) {
        *failed = false;
    }
    // The tables do not exist yet, so preparing the SELECT would fail and be logged as an error.
    if (tablesPending_) {
        return std::nullopt;  // a new store: nothing written yet
    }
    Use s(Prepared(sql));
    int rc = SQLITE_ERROR;
    if (s.stmt != nullptr) {
        s.Bind(1, key);
        rc = sqlite3_step(s.stmt);
    }
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        // Copied before `s` is destroyed, as the reset makes SQLite's text pointer invalid. The
        // explicit length keeps text that contains a zero byte whole.
        return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
    }
    if (rc != SQLITE_DONE) {
        log::Error("storage: cannot read '" + std::string(key) + "': " + sqlite3_errmsg(db_));
        if (failed != nullptr) {
            *failed = true;
        }
    }
    return std::nullopt;
}

std::optional<std::string> StorageDb::ReadText(std::string_view key) {
    return Get("SELECT value FROM save_data WHERE key = ?1", key);
}

bool StorageDb::HasRecord(std::string_view key) {
    return ReadText(key).has_value();
}

StorageDb::ReadResult StorageDb::ReadRecord(std::string_view key) {
    ReadResult result;
    bool failed = false;
    std::optional<std::string> text =
        Get("SELECT value FROM save_data WHERE key = ?1", key, &failed);
    if (failed) {
        result.status = ReadStatus::Unreadable;
        return result;
    }
    if (!text) {
        return result;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object. Valid
    // JSON of another kind, such as [1, 2], therefore counts as corrupt too.
    nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
    if (value.is_object()) {
        result.status = ReadStatus::Ok;
        result.value = std::move(value);
        return result;
    }
    result.status = ReadStatus::Corrupt;
    // The row is renamed, so the next read of `key` finds no record instead of meeting the same
    // bad text again.
    result.asideKey = SetAside(key);
    return result;
}

// dump() throws on strings that are not valid UTF-8, before anything is written.
bool StorageDb::WriteRecord(std::string_view key, const nlohmann::json& record) {
    return Put("INSERT OR REPLACE INTO save_data (key, value) VALUES (?1, ?2)", key, record.dump());
}

bool StorageDb::WriteEmpty(std::string_view key) {
    return Put("INSERT OR REPLACE INTO save_data (key, value) VALUES (?1, ?2)", key, "");
}

// Renames the row to the first free name: "slot" becomes "slot.corrupt.1", or "slot.corrupt.2"
// when that is taken, up to 9999. Returns "" when no name is free or the rename fails.
std::string StorageDb::SetAside(std::string_view key) {
    for (int n = 1; n < 10000; ++n) {
        std::string aside = std::string(key) + ".corrupt." + std::to_string(n);
        // HasRecord also answers false when its read fails, but no earlier copy can be
        // overwritten: the primary key makes an UPDATE to a taken name fail.
        if (HasRecord(aside)) {
            continue;
        }
        Statement s(db_, "UPDATE save_data SET key = ?1 WHERE key = ?2");
        s.Bind(1, aside);
        s.Bind(2, key);
        // An UPDATE that matches no row also ends in SQLITE_DONE, so the change count is checked
        // as well.
        if (s.stmt == nullptr || sqlite3_step(s.stmt) != SQLITE_DONE || sqlite3_changes(db_) != 1) {
            return "";
        }
        log::Error("storage: the record '" + std::string(key) + "' does not parse; kept as '" +
                   aside + "'");
        return aside;
    }
    return "";
}

// Commits what `body` wrote, or rolls it back when `body` throws. A failed Put inside does not
// undo the others by itself; `body` has to throw for that.
bool StorageDb::InTransaction(const std::function<void()>& body) {
    // A nested call joins the outer transaction. Its true says only that `body` ran, as the outer
    // COMMIT still decides whether the writes stay.
    if (inTransaction_) {
        body();
        return true;
    }
    if (!Exec("BEGIN IMMEDIATE")) {
        return false;
    }
    // A new store's tables are made by its first transaction and are gone again with it when it
    // rolls back.
    const bool making_tables = std::exchange(tablesPending_, false);
    // tablesPending_ is already false here, so reads and writes inside `body` use the new tables.
    // Each failure path below puts it back, because the rollback removes the tables again.
    if (making_tables && !Exec(kTables)) {
        Exec("ROLLBACK");
        tablesPending_ = true;
        return false;
    }
    inTransaction_ = true;
    try {
        body();
    } catch (...) {
        Exec("ROLLBACK");
        inTransaction_ = false;
        tablesPending_ = making_tables;
        throw;
    }
    inTransaction_ = false;
    if (!Exec("COMMIT")) {
        // A COMMIT that fails, for example because the database is busy, can leave the transaction
        // open, and the next BEGIN would then fail.
        Exec("ROLLBACK");
        tablesPending_ = making_tables;
        return false;
    }
    return true;
}

// The kind is part of the query, so a key stored as an int is absent here and not converted.
std::optional<float> StorageDb::GetFloat(std::string_view key) {
    return Number<float>(
        Get("SELECT value FROM preferences WHERE key = ?1 AND kind = 'float'", key));
}

std::optional<int32_t> StorageDb::GetInt(std::string_view key) {
    return Number<int32_t>(
        Get("SELECT value FROM preferences WHERE key = ?1 AND kind = 'int'", key));
}

std::optional<std::string> StorageDb::GetString(std::string_view key) {
    return Get("SELECT value FROM preferences WHERE key = ?1 AND kind = 'string'", key);
}

// Matches a key of any kind. The key alone is the primary key, so setting it with another kind
// replaces the old value.
bool StorageDb::HasKey(std::string_view key) {
    return Get("SELECT value FROM preferences WHERE key = ?1", key).has_value();
}

bool StorageDb::SetFloat(std::string_view key, float value) {
    char buffer[32];
    // Writes the shortest text that reads back as the same float, so 0.1f is stored as "0.1". It
    // ignores the locale, as from_chars does in Number, and 32 characters are enough for any
    // float.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return Put("INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, 'float', ?2)",
               key, std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

bool StorageDb::SetInt(std::string_view key, int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room.
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return Put("INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, 'int', ?2)", key,
               std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

bool StorageDb::SetString(std::string_view key, std::string_view value) {
    return Put("INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, 'string', ?2)",
               key, value);
}

}  // namespace engine
