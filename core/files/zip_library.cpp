#include "core/files/zip_library.h"

namespace core {
namespace {

bool Fill(const engine::SharedLibrary& library, ZipLibrary& table, std::string& why) {
    QX_ZIP_FUNCTIONS(QX_LIBRARY_BIND)
    return true;
}

}  // namespace

const ZipLibrary* LoadZip(std::string* why) {
    return engine::LoadLibraryTable<ZipLibrary>(kZipLibraryFile, &Fill, "no archive can be opened",
                                                why);
}

}  // namespace core
