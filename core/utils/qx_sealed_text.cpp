/*
 * Encrypts text with AES-256-GCM under a key kept in a file, and decrypts it again. Sealed text is
 * the prefix followed by the Base64 form of nonce, ciphertext and tag in that order, and both
 * directions rely on this layout. Seal makes the key file when there is none, while Open only
 * reads it, since a new key could not open older text. Failures come back as an empty optional,
 * without a reason.
 */
#include "core/utils/qx_sealed_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/utils/crypto_library.h"

namespace core::sealed_text {

namespace {

constexpr size_t kKeyBytes = 32;
// GCM's default nonce length, which is why no call sets it; another value would need one.
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
constexpr std::string_view kPrefix = "v1:";

using Key = std::array<unsigned char, kKeyBytes>;
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)>;

std::optional<Key> ReadKey(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    Key key{};
    const ssize_t n = ::read(fd, key.data(), key.size());
    ::close(fd);
    // A file of fewer than 32 bytes is refused; of a longer one the first 32 bytes are the key.
    if (n != static_cast<ssize_t>(key.size())) {
        return std::nullopt;
    }
    return key;
}

// The key of `file`, made when the file does not exist; created owner-only and never replaced.
std::optional<Key> KeyOf(const CryptoLibrary& crypto, const std::filesystem::path& file) {
    if (std::optional<Key> key = ReadKey(file)) {
        return key;
    }
    Key key{};
    // Drawn before the file is created, so a failing random generator leaves no file behind.
    if (crypto.bytes(key.data(), static_cast<int>(key.size())) != 1) {
        return std::nullopt;
    }
    // O_EXCL lets only one of several writers create the file. A file that exists but is too short
    // also fails here, and is left as it is.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return ReadKey(file);  // another writer made it first, or it cannot be made
    }
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // A partly written file would block later calls: ReadKey refuses it and O_EXCL does not
    // replace it.
    if (!written || !synced) {
        ::unlink(file.c_str());
        return std::nullopt;
    }
    return key;
}

std::string Base64(const CryptoLibrary& crypto, const std::vector<unsigned char>& bytes) {
    // Four characters for every three bytes begun, so 33 bytes need 44. EncodeBlock also writes a
    // closing zero byte, which falls on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = crypto.EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                     static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(n));
    return text;
}

std::optional<std::vector<unsigned char>> Unbase64(const CryptoLibrary& crypto,
                                                   std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(text.size() / 4 * 3);
    const int n =
        crypto.DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                           static_cast<int>(text.size()));
    if (n < 0) {
        return std::nullopt;
    }
    // DecodeBlock counts padding as decoded zero bytes: "TQ==" gives n = 3 with one byte of data,
    // so two are cut off.
    const size_t padding = (text.back() == '=') + (text.size() > 1 && text[text.size() - 2] == '=');
    bytes.resize(static_cast<size_t>(n) - padding);
    return bytes;
}

}  // namespace

std::optional<std::string> Seal(std::string_view plain, const std::filesystem::path& key_file) {
    const CryptoLibrary* crypto = LoadCrypto(nullptr);
    if (crypto == nullptr) {
        return std::nullopt;
    }
    const std::optional<Key> key = KeyOf(*crypto, key_file);
    if (!key) {
        return std::nullopt;
    }
    // GCM ciphertext is as long as the plain text: 5 bytes take 12 + 5 + 16 = 33.
    std::vector<unsigned char> out(kNonceBytes + plain.size() + kTagBytes);
    // A fresh nonce for each call; using one twice under the same key would break GCM's
    // protection. It is stored in front because Open needs it again.
    if (crypto->bytes(out.data(), static_cast<int>(kNonceBytes)) != 1) {
        return std::nullopt;
    }
    Ctx ctx(crypto->CIPHER_CTX_new(), crypto->CIPHER_CTX_free);
    int n = 0;
    int tail = 0;
    // The order matters: the tag can be fetched only after EncryptFinal_ex has finished the
    // message.
    if (!ctx ||
        crypto->EncryptInit_ex(ctx.get(), crypto->aes_256_gcm(), nullptr, key->data(),
                               out.data()) != 1 ||
        crypto->EncryptUpdate(ctx.get(), out.data() + kNonceBytes, &n,
                              reinterpret_cast<const unsigned char*>(plain.data()),
                              static_cast<int>(plain.size())) != 1 ||
        crypto->EncryptFinal_ex(ctx.get(), out.data() + kNonceBytes + n, &tail) != 1 ||
        crypto->CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                                out.data() + kNonceBytes + plain.size()) != 1) {
        return std::nullopt;
    }
    return std::string(kPrefix) + Base64(*crypto, out);
}

std::optional<std::string> Open(std::string_view sealed, const std::filesystem::path& key_file) {
    const CryptoLibrary* crypto = LoadCrypto(nullptr);
    if (crypto == nullptr || !sealed.starts_with(kPrefix)) {
        return std::nullopt;
    }
    const std::optional<std::vector<unsigned char>> bytes =
        Unbase64(*crypto, sealed.substr(kPrefix.size()));
    const std::optional<Key> key = ReadKey(key_file);
    // Below 28 bytes the subtraction that follows would wrap around; exactly 28 is a sealed empty
    // text.
    if (!bytes || !key || bytes->size() < kNonceBytes + kTagBytes) {
        return std::nullopt;
    }
    const size_t length = bytes->size() - kNonceBytes - kTagBytes;
    std::string plain(length, '\0');
    std::array<unsigned char, kTagBytes> tag{};
    std::copy(bytes->end() - kTagBytes, bytes->end(), tag.begin());
    Ctx ctx(crypto->CIPHER_CTX_new(), crypto->CIPHER_CTX_free);
    int n = 0;
    int tail = 0;
    // DecryptUpdate fills `plain` before anything is verified. DecryptFinal_ex compares the tag,
    // which must be set by then, and fails for a wrong key or altered bytes, so `plain` may be
    // returned only after it succeeds.
    if (!ctx ||
        crypto->DecryptInit_ex(ctx.get(), crypto->aes_256_gcm(), nullptr, key->data(),
                               bytes->data()) != 1 ||
        crypto->DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &n,
                              bytes->data() + kNonceBytes, static_cast<int>(length)) != 1 ||
        crypto->CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                                tag.data()) != 1 ||
        crypto->DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + n,
                                &tail) != 1) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace core::sealed_text
