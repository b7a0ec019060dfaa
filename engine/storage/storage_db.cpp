#include "engine/storage/storage_db.h"

#include <sqlite3.h>
#include <charconv>

#include "engine/log.h"

namespace engine {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS save_data (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY, kind TEXT NOT NULL,"
    " value TEXT NOT NULL);";

// The whole stored text as a number of type T; nothing when absent or malformed.
template <class T>
std::optional<T> Number(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    T value{};
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size()) {
        return std::nullopt;
    }
    return value;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void Bind(int index, std::string_view text) {
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
};

}  // namespace

std::unique_ptr<StorageDb> StorageDb::Open(const std::filesystem::path& file, std::string* error) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        if (error) {
            *error = "cannot open the save store '" + file.string() +
                     "': " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        }
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<StorageDb>(new StorageDb(db));
}

StorageDb::~StorageDb() {
    sqlite3_close(db_);
}

bool StorageDb::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        log::Error(std::string("storage: ") + (message ? message : "statement failed"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool StorageDb::Put(const char* sql, std::string_view key, std::string_view value) {
    if (writesLeft_ == 0) {
        log::Error("storage: cannot write '" + std::string(key) + "': write refused");
        return false;
    }
    if (writesLeft_ > 0) {
        --writesLeft_;
    }
    Statement s(db_, sql);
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

std::optional<std::string> StorageDb::Get(const char* sql, std::string_view key) {
    Statement s(db_, sql);
    if (s.stmt == nullptr) {
        return std::nullopt;
    }
    s.Bind(1, key);
    if (sqlite3_step(s.stmt) != SQLITE_ROW) {
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
}

std::optional<std::string> StorageDb::ReadText(std::string_view key) {
    return Get("SELECT value FROM save_data WHERE key = ?1", key);
}

bool StorageDb::HasRecord(std::string_view key) {
    return ReadText(key).has_value();
}

StorageDb::ReadResult StorageDb::ReadRecord(std::string_view key) {
    ReadResult result;
    std::optional<std::string> text = ReadText(key);
    if (!text) {
        return result;
    }
    nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
    if (value.is_object()) {
        result.status = ReadStatus::Ok;
        result.value = std::move(value);
        return result;
    }
    result.status = ReadStatus::Corrupt;
    result.asideKey = SetAside(key);
    return result;
}

bool StorageDb::WriteRecord(std::string_view key, const nlohmann::json& record) {
    return Put("INSERT OR REPLACE INTO save_data (key, value) VALUES (?1, ?2)", key, record.dump());
}

bool StorageDb::WriteEmpty(std::string_view key) {
    return Put("INSERT OR REPLACE INTO save_data (key, value) VALUES (?1, ?2)", key, "");
}

std::string StorageDb::SetAside(std::string_view key) {
    for (int n = 1; n < 10000; ++n) {
        std::string aside = std::string(key) + ".corrupt." + std::to_string(n);
        if (HasRecord(aside)) {
            continue;
        }
        Statement s(db_, "UPDATE save_data SET key = ?1 WHERE key = ?2");
        s.Bind(1, aside);
        s.Bind(2, key);
        if (s.stmt == nullptr || sqlite3_step(s.stmt) != SQLITE_DONE || sqlite3_changes(db_) != 1) {
            return "";
        }
        log::Error("storage: the record '" + std::string(key) + "' does not parse; kept as '" +
                   aside + "'");
        return aside;
    }
    return "";
}

bool StorageDb::InTransaction(const std::function<void()>& body) {
    if (inTransaction_) {
        body();
        return true;
    }
    if (!Exec("BEGIN IMMEDIATE")) {
        return false;
    }
    inTransaction_ = true;
    try {
        body();
    } catch (...) {
        Exec("ROLLBACK");
        inTransaction_ = false;
        throw;
    }
    inTransaction_ = false;
    if (!Exec("COMMIT")) {
        Exec("ROLLBACK");
        return false;
    }
    return true;
}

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

bool StorageDb::HasKey(std::string_view key) {
    return Get("SELECT value FROM preferences WHERE key = ?1", key).has_value();
}

bool StorageDb::SetFloat(std::string_view key, float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return Put("INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, 'float', ?2)",
               key, std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

bool StorageDb::SetInt(std::string_view key, int32_t value) {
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
