#pragma once

#include <string>

namespace engine {

class StorageDb;

// The process's one store file, "<data folder>/save.db", opened on first use. Main thread only.
// Returns the store, or null (with an engine log error naming the file) when it cannot be
// opened; a later call tries again. The store lives until CloseSharedStorage.
StorageDb* SharedStorage();
// Opens the store when it is not open yet, without logging; false with `error` saying why when
// it cannot be opened (a later call tries again).
bool OpenSharedStorage(std::string* error);
// Closes the store (a later SharedStorage opens it again, e.g. after the data folder changed).
// Pointers from SharedStorage are dangling afterwards.
void CloseSharedStorage();

}  // namespace engine
