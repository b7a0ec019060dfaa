/*
 * Supplies the table of libzip functions through the engine's loader, filled from the names in
 * QX_ZIP_FUNCTIONS.
 */
#include "core/files/zip_library.h"

namespace core {

const ZipLibrary* LoadZip(std::string* why) {
    return engine::LoadLibraryTable<ZipLibrary>(kZipLibraryFile,
                                                QX_LIBRARY_FILL(ZipLibrary, QX_ZIP_FUNCTIONS),
                                                "no archive can be opened", why);
}

}  // namespace core
