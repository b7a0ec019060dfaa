/*
 * Fills the table of OpenSSL function pointers through the engine's loader; callers check for
 * nullptr first.
 */
#include "core/utils/crypto_library.h"

namespace core {

const CryptoLibrary* LoadCrypto(std::string* why) {
    return engine::LoadLibraryTable<CryptoLibrary>(
        kCryptoLibraryFile, QX_LIBRARY_FILL(CryptoLibrary, QX_CRYPTO_FUNCTIONS),
        "no digest, cipher or secure random number can be made", why);
}

}  // namespace core
