#pragma once

#include <string>
#include <string_view>

namespace core {

// The product's built-in settings (XOR keys, default addresses and the like), kept in one file,
// `settings.json` in the package's assets folder: a JSON object of text values. Safe from any
// thread.
class QxSettings {
  public:
    QxSettings() = delete;

    // The text value of `key`; "" when the file, the key or a text value is missing (the
    // engine log then gets an error naming the key, never the value).
    static std::string Get(std::string_view key);
};

}  // namespace core
