/*
 * Holds the process's single store in a function-local slot: opening fills it when empty, closing
 * empties it, and a failed open leaves it null, so the next call tries again.
 */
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

bool OpenSharedStorage(std::string* error) {
    if (!Slot()) {
        Slot() = StorageDb::Open(app_paths::DataPath() / StorageDb::kFileName, error);
    }
    return Slot() != nullptr;
}

StorageDb* SharedStorage() {
    if (std::string error; !OpenSharedStorage(&error)) {
        log::Error(error);
    }
    return Slot().get();
}

void CloseSharedStorage() {
    Slot().reset();
}

}  // namespace engine
