/*
 * Hashes a text with OpenSSL's MD5 in one pass and writes the digest as hexadecimal text. A
 * failing step, the loading of the library included, ends in "".
 */
#include "core/utils/qx_md5.h"

#include <memory>

#include "core/utils/crypto_library.h"

namespace core {

std::string Md5Name(std::string_view text) {
    const CryptoLibrary* crypto = LoadCrypto(nullptr);
    if (crypto == nullptr) {
        return "";
    }
    // The table's own free function is the deleter, so each return below releases the context.
    std::unique_ptr<EVP_MD_CTX, decltype(crypto->MD_CTX_free)> context(crypto->MD_CTX_new(),
                                                                       crypto->MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context || crypto->DigestInit_ex(context.get(), crypto->md5(), nullptr) != 1 ||
        crypto->DigestUpdate(context.get(), text.data(), text.size()) != 1 ||
        crypto->DigestFinal_ex(context.get(), digest, &length) != 1) {
        return "";
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    name.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so the byte 0xa7 becomes "a7".
        name.push_back(kHex[digest[i] >> 4]);
        name.push_back(kHex[digest[i] & 0x0f]);
    }
    return name;
}

}  // namespace core
