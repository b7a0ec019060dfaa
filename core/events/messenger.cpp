/*
 * Stores every listener list of the bus in one map and does the untyped part of subscribing,
 * broadcasting and removing; the templates in messenger.h add the listener types. Append creates a
 * list on first use and Remove erases it once empty, so a null result from Find means the event
 * has no listeners. Broadcast walks a copy from Snapshot whose entries are shared with the live
 * list, and removal marks the shared entry so that the walk skips it.
 */
#include "core/events/messenger.h"

#include <algorithm>
#include <map>

#include "engine/log.h"

namespace core {

struct Messenger::State {
    // An event has a list here only while the list is not empty.
    std::map<QxMacro, std::vector<std::shared_ptr<EntryBase>>> event_table;
    std::vector<QxMacro> permanent_messages;
};

Messenger::State& Messenger::state() {
    // Built at first use, so a static initializer in another source file can already subscribe.
    static State s;
    return s;
}

bool Messenger::HasListeners(QxMacro event) {
    return Find(event) != nullptr;
}

void Messenger::MarkAsPermanent(QxMacro event) {
    // Marking an event twice is harmless, since Cleanup only asks whether it is present.
    state().permanent_messages.push_back(event);
}

void Messenger::Cleanup() {
    State& s = state();
    for (auto it = s.event_table.begin(); it != s.event_table.end();) {
        const auto& keep = s.permanent_messages;
        if (std::find(keep.begin(), keep.end(), it->first) != keep.end()) {
            ++it;
            continue;
        }
        for (const auto& entry : it->second) {
            // A running broadcast may still hold these entries in its copy after the list is gone.
            entry->removed = true;
        }
        it = s.event_table.erase(it);
    }
}

Messenger::BroadcastException Messenger::CreateBroadcastSignatureException(QxMacro event) {
    return BroadcastException("Broadcasting message \"" + QxMacroName(event) +
                              "\" but listeners have a different signature than the broadcaster.");
}

void Messenger::PrintEventTable() {
    std::string text = "\t\t\t=== MESSENGER PrintEventTable ===";
    for (const auto& [event, list] : state().event_table) {
        text += "\t\t\t" + QxMacroName(event) + "\t\t" + std::to_string(list.size()) +
                (list.size() == 1 ? " listener" : " listeners") + "\n";
    }
    engine::log::Info(text);
}

void Messenger::RefuseEmpty(QxMacro event) {
    engine::log::Error("Messenger: an empty listener of " + QxMacroName(event) + " was refused");
}

void Messenger::Append(QxMacro event, std::shared_ptr<EntryBase> entry) {
    state().event_table[event].push_back(std::move(entry));
}

std::vector<std::shared_ptr<Messenger::EntryBase>>* Messenger::Find(QxMacro event) {
    auto& table = state().event_table;
    auto it = table.find(event);
    return it == table.end() ? nullptr : &it->second;
}

std::vector<std::shared_ptr<Messenger::EntryBase>> Messenger::Snapshot(QxMacro event) {
    const auto* list = Find(event);
    return list == nullptr ? std::vector<std::shared_ptr<EntryBase>>() : *list;
}

void Messenger::Remove(QxMacro event, const EntryBase* entry) {
    auto& table = state().event_table;
    auto it = table.find(event);
    if (it == table.end()) {
        return;
    }
    auto& list = it->second;
    // Compares addresses, not listeners: when the same listener was added twice, exactly the given
    // copy leaves.
    auto found =
        std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == entry; });
    if (found == list.end()) {
        return;
    }
    (*found)->removed = true;
    // May destroy the entry if no broadcast shares it, so the mark comes first.
    list.erase(found);
    if (list.empty()) {
        // Destroys `list` too; nothing may use it afterwards.
        table.erase(it);
    }
}

}  // namespace core
