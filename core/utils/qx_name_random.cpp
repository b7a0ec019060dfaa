/*
 * Builds random names by joining fields from two rows of a CSV list. SharedInstance picks and
 * reads the list once, and GetRandName then draws row pairs until one passes its checks or the
 * attempts run out.
 */
#include "core/utils/qx_name_random.h"

#include "core/files/qx_file_utils.h"
#include "core/framework/qx_app_manager.h"

namespace core {
namespace {

// Characters of UTF-8 text: every byte but the continuation bytes (10xxxxxx) starts one.
size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

}  // namespace

QxNameRandom& QxNameRandom::SharedInstance() {
    // Built on the first call only, so the list chosen then stays in use even if the flags
    // ListFile reads change later.
    static QxNameRandom instance([] {
        std::vector<std::vector<std::string>> rows;
        QxFileUtils::ReadCSVFile(rows, ListFile());
        return rows;
    }());
    return instance;
}

std::string QxNameRandom::ListFile() {
    const bool review = QxAppManager::m_staIsForApCheck || QxAppManager::IsFakeModel();
    return review ? "/Xml/RandomName/random_name_1.csv" : "/Xml/RandomName/random_name.csv";
}

QxNameRandom::QxNameRandom(std::vector<std::vector<std::string>> rows)
    : m_randNameList(std::move(rows)), m_generator(std::random_device{}()) {}

std::optional<std::string> QxNameRandom::GetRandName(std::string_view old_name) {
    if (m_randNameList.empty()) {
        return std::nullopt;
    }
    // Must follow the empty check, as size() - 1 would wrap around for an empty list.
    std::uniform_int_distribution<size_t> row(0, m_randNameList.size() - 1);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        size_t a = row(m_generator);
        size_t b = row(m_generator);
        // Rejected pairs use up attempts too. With a single row a and b are equal each time, so
        // the loop's limit is what ends it.
        if (a == b || m_randNameList[a].empty() || m_randNameList[b].size() < 2) {
            continue;
        }
        std::string name = m_randNameList[a][0] + m_randNameList[b][1];
        if (old_name.empty() || (name != old_name && CharacterCount(name) <= 18)) {
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace core
