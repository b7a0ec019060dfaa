#pragma once

#include <string>
#include <string_view>

namespace core {

// The product's built-in settings (XOR keys, default addresses and the like), kept in one file,
// `settings.json` in the package's assets folder: a JSON object of text values. A file of the
// same name in the data folder takes precedence key by key, so a user or a test points the
// program at other servers without rebuilding: a key it gives as text wins, every other key
// comes from the shipped file. Each file is read and parsed once, and again only when it
// changes (its size or time). Safe from any thread.
class QxSettings {
  public:
    QxSettings() = delete;

    // The text value of `key`: from the data folder's file when that file gives it as text,
    // else from the shipped file; "" when neither does (the engine log then gets an error
    // naming the key, never a value). A data folder file that is not a JSON object, or that
    // gives the key as something other than text, is reported once per call and passed over.
    static std::string Get(std::string_view key);

    // False, with why ("the settings file FILE:LINE:COLUMN: reason"), when the data folder holds
    // a settings file that is no regular file, cannot be read or is not a JSON object; start-up
    // stops then rather than go on with the shipped values.
    static bool CheckDataFolderSettings(std::string* error);
};

}  // namespace core
