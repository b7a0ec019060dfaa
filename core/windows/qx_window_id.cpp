/*
 * Turns a window id into its name by expanding the shared id list into switch cases.
 */
#include "core/windows/qx_window_id.h"

namespace core {

std::string QxWindowIDName(int32_t id) {
    switch (static_cast<QxWindowID>(id)) {
#define QX_WINDOW_ID_CASE(name, value) \
    case QxWindowID::name:             \
        return #name;
        QX_WINDOW_IDS(QX_WINDOW_ID_CASE)
#undef QX_WINDOW_ID_CASE
    }
    return std::to_string(id);
}

}  // namespace core
