#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

// The file name a pack is stored under in the data folder: the last segment of its URL's path
// (the query and fragment are not part of it), percent-decoded. Nothing when the URL does not
// parse (or libcurl cannot be loaded) or the segment is no safe file name: empty, "." or "..",
// holding a separator, a NUL or other control byte, longer than 255 bytes, ending in ".tmp" (the
// download's own temporary files) or a name the data folder reserves (IsReservedDataName).
// Stateless; any thread.
std::optional<std::string> PackFileNameFromUrl(std::string_view url);

// The URL as it may stand in a log line or an error text: without its query, its fragment and
// any user name or password.
std::string UrlForLog(std::string_view url);

}  // namespace net
