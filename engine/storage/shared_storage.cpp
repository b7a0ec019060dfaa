#include "engine/storage/shared_storage.h"

#include <memory>
#include <string>

#include "engine/app_paths.h"
#include "engine/log.h"
#include "engine/storage/storage_db.h"

namespace engine {

namespace {
std::unique_ptr<StorageDb>& Slot() {
    static std::unique_ptr<StorageDb> db;
    return db;
}
}  // namespace

StorageDb* SharedStorage() {
    if (!Slot()) {
        std::string error;
        Slot() = StorageDb::Open(app_paths::DataPath() / StorageDb::kFileName, &error);
        if (!Slot()) {
            log::Error(error);
        }
    }
    return Slot().get();
}

void CloseSharedStorage() {
    Slot().reset();
}

}  // namespace engine
