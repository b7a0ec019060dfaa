#include "core/utils/crypto_library.h"

namespace core {
namespace {

bool Fill(const engine::SharedLibrary& library, CryptoLibrary& table, std::string& why) {
    QX_CRYPTO_FUNCTIONS(QX_LIBRARY_BIND)
    return true;
}

}  // namespace

const CryptoLibrary* LoadCrypto(std::string* why) {
    return engine::LoadLibraryTable<CryptoLibrary>(
        kCryptoLibraryFile, &Fill, "no digest, cipher or secure random number can be made", why);
}

}  // namespace core
