#pragma once

#include <cstdint>
#include <string>

namespace LocalDataProto {
class QxLocalQuestInfo;
}

namespace screens {

// How far the player is with one quest condition, read from the saved progress by the
// condition's type: "QuestType_01" the power level, "_02" the rate level (shown as its rate step
// with one decimal), "_03" to "_06" the unlock position of the next item of no kind, weapon,
// skin and cap, "_07" the level; any other type 0.
struct QuestProgress {
    int32_t current = 0;     // compared with the condition's number
    std::string shown;       // what the row shows of it
    bool finished = false;   // current >= the condition's number
};

// Main thread only.
QuestProgress ReadQuestProgress(const LocalDataProto::QxLocalQuestInfo& quest);
// "(shown/number)".
std::string QuestTaskText(const QuestProgress& progress,
                          const LocalDataProto::QxLocalQuestInfo& quest);

}  // namespace screens
