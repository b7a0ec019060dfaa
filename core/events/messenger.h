#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/events/event_signatures.h"

namespace core {

// Sees every broadcast of the bus, with its event and its arguments as BusArg values, before
// the event's listeners are called (also when it has none). Main thread only.
class BroadcastObserver {
  public:
    virtual ~BroadcastObserver() = default;
    virtual void OnBroadcast(QxMacro event, const std::vector<BusArg>& args) = 0;
};

// The process-wide event bus: each QxMacro event keeps an ordered list of listeners of the one
// shape that event_signatures.h fixes for it, so a listener or a broadcast of another shape
// does not compile. A broadcast calls the listeners in subscription order over a copy of the
// list taken when it starts: a listener added during it is not called by it. A listener removed
// during it, or whose owner component has been destroyed, is not called any more (dead ones are
// dropped). An exception from a listener passes to the broadcaster and ends that broadcast.
// Class-wide state; main thread only, no locks.
class Messenger {
  public:
    Messenger() = delete;

    // Errors of the bus's own, each carrying its text. The bus raises neither: a listener or a
    // broadcast of the wrong shape does not compile.
    class BroadcastException : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };
    class ListenerException : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };
    // "Broadcasting message \"NAME\" but listeners have a different signature than the
    // broadcaster."
    static BroadcastException CreateBroadcastSignatureException(QxMacro event);

    // Appends `method` of `owner` as a listener of E (again when it is already there: it is
    // then called once per copy). The owner must stay alive until it removes the listener,
    // unless it is a scene object or component, whose listeners are dropped once it is
    // destroyed (see engine/callback.h).
    template <QxMacro E, class Owner, class Method>
    static void AddListener(Owner* owner, Method method) {
        AddListener<E>(Bind<E>(owner, method));
    }
    // Appends a listener; an empty one is refused with an error in the engine log.
    template <QxMacro E>
    static void AddListener(EventListener<E> handler) {
        if (handler.IsEmpty()) {
            RefuseEmpty(E);
            return;
        }
        Append(E, std::make_shared<Entry<EventListener<E>>>(std::move(handler)));
    }

    // Removes the first listener of E equal to (owner, method); nothing when there is none.
    template <QxMacro E, class Owner, class Method>
    static void RemoveListener(Owner* owner, Method method) {
        RemoveListener<E>(Bind<E>(owner, method));
    }
    // Removes the first listener of E equal to `handler`; an event left without listeners is
    // dropped. Nothing happens when none is equal.
    template <QxMacro E>
    static void RemoveListener(const EventListener<E>& handler) {
        std::vector<std::shared_ptr<EntryBase>>* list = Find(E);
        if (list == nullptr) {
            return;
        }
        for (const auto& entry : *list) {
            if (static_cast<const Entry<EventListener<E>>&>(*entry).listener == handler) {
                Remove(E, entry.get());
                return;
            }
        }
    }

    // Calls every listener of E in subscription order with `args`; nothing when E has none.
    // The observer, when one is set, sees the broadcast first.
    template <QxMacro E, class... A>
    static void Broadcast(const A&... args) {
        using Listener = EventListener<E>;
        static_assert(std::is_invocable_v<const Listener&, const A&...>,
                      "the broadcast's arguments differ from the event's signature");
        if (BroadcastObserver* observer = s_observer) {
            observer->OnBroadcast(E, std::vector<BusArg>{DescribeBusArg(args)...});
        }
        std::vector<std::shared_ptr<EntryBase>> copy = Snapshot(E);
        for (const auto& entry : copy) {
            if (entry->removed) {
                continue;
            }
            const auto& typed = static_cast<const Entry<Listener>&>(*entry);
            if (!typed.listener(args...)) {
                Remove(E, entry.get());  // skipped: its owner is gone
            }
        }
    }

    // True while E has at least one listener (dead listeners not yet dropped count).
    static bool HasListeners(QxMacro event);
    // Adds `event` to the events that Cleanup keeps.
    static void MarkAsPermanent(QxMacro event);
    // Drops every event that is not permanent, with all its listeners.
    static void Cleanup();
    // Writes the events that have listeners to the engine log (an info line): a heading, then
    // for each event "\t\t\tNAME\t\tN listener(s)" and a line feed.
    static void PrintEventTable();

    // Sets the one observer of every broadcast (nullptr: none, the default) and returns the one
    // set before. The observer must stay alive while it is set.
    static BroadcastObserver* SetObserver(BroadcastObserver* observer) {
        return std::exchange(s_observer, observer);
    }

  private:
    template <QxMacro E, class Owner, class Method>
    static EventListener<E> Bind(Owner* owner, Method method) {
        static_assert(ListenerOf<E, Owner, Method>,
                      "the listener's arguments differ from the event's signature");
        return EventListener<E>(owner, method);
    }

    struct EntryBase {
        virtual ~EntryBase() = default;
        bool removed = false;  // set when it leaves the list, so running broadcasts skip it
    };
    template <class Listener>
    struct Entry final : EntryBase {
        explicit Entry(Listener l) : listener(std::move(l)) {}
        Listener listener;
    };

    struct State;
    static State& state();
    static inline BroadcastObserver* s_observer = nullptr;

    static void RefuseEmpty(QxMacro event);
    static void Append(QxMacro event, std::shared_ptr<EntryBase> entry);
    // The live list of `event`, or nullptr when it has none.
    static std::vector<std::shared_ptr<EntryBase>>* Find(QxMacro event);
    static std::vector<std::shared_ptr<EntryBase>> Snapshot(QxMacro event);
    // Takes `entry` out of the list of `event` (dropping an emptied list) and marks it removed.
    static void Remove(QxMacro event, const EntryBase* entry);
};

}  // namespace core
