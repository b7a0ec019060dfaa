#pragma once

namespace engine {

class StorageDb;

// The process's one store file, "<data folder>/save.db", opened on first use. Main thread only.
// Returns the store, or null (with an engine log error naming the file) when it cannot be
// opened; a later call tries again. The store lives until CloseSharedStorage.
StorageDb* SharedStorage();
// Closes the store (a later SharedStorage opens it again, e.g. after the data folder changed).
// Pointers from SharedStorage are dangling afterwards.
void CloseSharedStorage();

}  // namespace engine
