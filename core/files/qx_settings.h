#pragma once

#include <string>
#include <string_view>

namespace core {

// The product's built-in settings (XOR keys, default addresses and the like), kept in one file,
// `settings.json` in the package's assets folder: a JSON object of text values. A file of the
// same name in the data folder takes precedence key by key, so a user or a test points the
// program at other servers without rebuilding: a key it gives as text wins, every other key
// comes from the shipped file. Both files are read on every call. Safe from any thread.
class QxSettings {
  public:
    QxSettings() = delete;

    // The text value of `key`: from the data folder's file when that file gives it as text,
    // else from the shipped file; "" when neither does (the engine log then gets an error
    // naming the key, never a value). A data folder file that is not a JSON object, or that
    // gives the key as something other than text, is reported once per call and passed over.
    static std::string Get(std::string_view key);
};

}  // namespace core
