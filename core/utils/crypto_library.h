#pragma once

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <string>

#include "engine/shared_library.h"

namespace core {

// The OpenSSL functions the program calls, X(prefix, name) for each prefix<name>.
#define QX_CRYPTO_FUNCTIONS(X) \
    X(EVP_, MD_CTX_new)        \
    X(EVP_, MD_CTX_free)       \
    X(EVP_, md5)               \
    X(EVP_, DigestInit_ex)     \
    X(EVP_, DigestUpdate)      \
    X(EVP_, DigestFinal_ex)    \
    X(EVP_, EncodeBlock)       \
    X(EVP_, DecodeBlock)       \
    X(EVP_, CIPHER_CTX_new)    \
    X(EVP_, CIPHER_CTX_free)   \
    X(EVP_, CIPHER_CTX_ctrl)   \
    X(EVP_, aes_256_gcm)       \
    X(EVP_, EncryptInit_ex)    \
    X(EVP_, EncryptUpdate)     \
    X(EVP_, EncryptFinal_ex)   \
    X(EVP_, DecryptInit_ex)    \
    X(EVP_, DecryptUpdate)     \
    X(EVP_, DecryptFinal_ex)   \
    X(RAND_, bytes)

// OpenSSL's crypto library, loaded when the program first needs a digest, a cipher or secure
// random bytes rather than at start, where a plain run needs none. Every call into it goes
// through this table (`crypto.md5()` for `EVP_md5()`, `crypto.bytes()` for `RAND_bytes()`).
// Read-only once loaded; any thread.
struct CryptoLibrary {
    QX_CRYPTO_FUNCTIONS(QX_LIBRARY_MEMBER)
};

// The crypto library's run-time name.
inline constexpr const char* kCryptoLibraryFile = "libcrypto.so.3";

// The table, loaded on the first call (see engine::LoadLibraryTable); nullptr when the library
// cannot be loaded, `why` (when given) then saying why, the first time also in the engine log.
const CryptoLibrary* LoadCrypto(std::string* why);

}  // namespace core
