#pragma once

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "core/events/bus_args.h"
#include "core/events/callback.h"
#include "core/events/qx_macro.h"

// Argument types of events that belong to libraries above this one. They are only declared
// here; their owners define them with exactly these names, namespaces and underlying types.
namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace LocalDataProto {
enum class ItemType : int32_t;
}  // namespace LocalDataProto
namespace play {
enum class ColorType : int32_t;
class QxCharacterBase;
class QxCharacrerBoss;
}  // namespace play
namespace net {
struct RspMsgCntx;
struct MsgNode;
}  // namespace net

namespace core {

// How a watcher of the bus describes the declared-only argument types above: by their name.
#define QX_BUS_ARG_LABEL(space, type)               \
    template <>                                     \
    struct BusArgLabel<space::type> {               \
        static constexpr const char* value = #type; \
    }

QX_BUS_ARG_LABEL(play, QxCharacterBase);
QX_BUS_ARG_LABEL(play, QxCharacrerBoss);
QX_BUS_ARG_LABEL(net, RspMsgCntx);
QX_BUS_ARG_LABEL(net, MsgNode);

#undef QX_BUS_ARG_LABEL

// The argument list of one event.
template <class... Args>
struct EventArgs {
    using Listener = Callback<Args...>;
    static constexpr size_t kCount = sizeof...(Args);
};

// The one argument signature of each event, fixed at compile time; events not listed here
// carry no argument.
template <QxMacro E>
struct EventSignature {
    using type = EventArgs<>;
};

#define QX_EVENT_ARGS(event, ...)            \
    template <>                              \
    struct EventSignature<QxMacro::event> {  \
        using type = EventArgs<__VA_ARGS__>; \
    }

QX_EVENT_ARGS(CST_NETWORK_CMD, const net::RspMsgCntx&);  // one reply frame
QX_EVENT_ARGS(CST_NETWORK_CMD_GLOBAL, const net::RspMsgCntx&);
QX_EVENT_ARGS(TCPLC_GLOBAL_NETWORK_CMD, const net::MsgNode&);  // one received message
QX_EVENT_ARGS(TCPLC_NETWORK_CMD, const net::MsgNode&);
QX_EVENT_ARGS(CST_BTN_ONCLICK_BY_TIMESCALE_0, engine::SceneObject*);  // the clicked button
QX_EVENT_ARGS(CST_UIWINDOW_VISABLE, bool);                            // visible
QX_EVENT_ARGS(CST_UIWINDOW_HIDE_TOP_WINDOW, bool);                    // hide
QX_EVENT_ARGS(CST_UIWINDOW_CREATE_STOP, int32_t);                     // window id
QX_EVENT_ARGS(CST_HIDE_CURRENCY_PANEL, bool);                         // hide the currency bar
QX_EVENT_ARGS(E_ACTIVE_SCENE_CAMERA, bool);
QX_EVENT_ARGS(E_FOCUS, bool);  // the app has focus
QX_EVENT_ARGS(ADD_LOG_MSG, const std::string&);
QX_EVENT_ARGS(DRAG_MOVE, glm::vec2);  // drag delta in screen units, zero for a tap
QX_EVENT_ARGS(DRAG_DODGE, glm::vec2);
QX_EVENT_ARGS(ADD_GEM, int32_t);    // the new gem total
QX_EVENT_ARGS(ADD_Level, int32_t);  // the new level number
QX_EVENT_ARGS(CHANGE_COLOR, play::ColorType);
QX_EVENT_ARGS(ENERGY_CHANGE, float);          // energy added to the burst bar
QX_EVENT_ARGS(ADD_ITEM, engine::Transform*);  // the player's item attachment point
QX_EVENT_ARGS(REMOVE_ITEM, engine::Transform*);
QX_EVENT_ARGS(HERO_HP, float);  // remaining health fraction
QX_EVENT_ARGS(BOSS_HP, float);
QX_EVENT_ARGS(START_BURST, play::ColorType);
QX_EVENT_ARGS(BOSS_LAST_STRAW, play::QxCharacterBase*);  // the beaten boss
QX_EVENT_ARGS(FLY_START, play::QxCharacrerBoss*);
QX_EVENT_ARGS(FACADE_CHANGE, LocalDataProto::ItemType, int32_t);  // item kind, equipped item id
QX_EVENT_ARGS(PURCHASE_ITEM, int32_t);                            // item id
QX_EVENT_ARGS(ENTER_MOVE, bool);
QX_EVENT_ARGS(BATTLE_POWER_CHANGE, float);  // power-bar fill, at most 1
QX_EVENT_ARGS(RED_PACKET_CHANGE, int32_t);
QX_EVENT_ARGS(EXCHANGE_CARD, int32_t);

#undef QX_EVENT_ARGS

// The listener type of event E, e.g. Callback<int32_t> for ADD_GEM.
template <QxMacro E>
using EventListener = typename EventSignature<E>::type::Listener;

// True when `method` of `Owner` has the argument list of event E, so it can listen to it.
template <QxMacro E, class Owner, class Method>
concept ListenerOf = std::is_constructible_v<EventListener<E>, Owner*, Method>;

}  // namespace core
