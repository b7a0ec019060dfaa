#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/host/host_bridge.h"

namespace engine::host {

// A host for tests: on the device, answers each method with the value scripted for it (a
// method without an answer fails), records every call as "Method(arg)" in order, and can
// deliver an advertisement report. Main thread only.
class ScriptedHost final : public HostBridge {
  public:
    // Scripted answers, by method name. A method in `failing` fails whatever its answer.
    std::map<std::string, std::string, std::less<>> text_answers;
    std::map<std::string, int32_t, std::less<>> int_answers;
    std::map<std::string, bool, std::less<>> bool_answers;
    std::map<std::string, std::vector<uint8_t>, std::less<>> byte_answers;
    std::vector<std::string> void_methods;  // methods that exist and return nothing
    std::vector<std::string> failing;

    // Every call made, oldest first: "Method" or "Method(arg)"; vibration as
    // "VibrateOnce(ms,amp)" and "VibrateWaveform(t1,t2,...)".
    std::vector<std::string> calls;

    // Delivers `result` as the host's advertisement report.
    void DeliverAdResult(const std::string& result) const { ReportAdResult(result); }

    bool IsOnDevice() const override { return true; }
    bool Call(std::string_view method, std::optional<std::string_view> arg) override;
    std::optional<std::string> CallText(std::string_view method,
                                        std::optional<std::string_view> arg) override;
    std::optional<int32_t> CallInt(std::string_view method) override;
    std::optional<bool> CallBool(std::string_view method) override;
    std::optional<std::vector<uint8_t>> CallBytes(std::string_view method,
                                                  std::string_view arg) override;
    bool VibrateOnce(int32_t milliseconds, int32_t amplitude) override;
    bool VibrateWaveform(const std::vector<int64_t>& timings) override;

  private:
    // Records the call; returns false when `method` is scripted to fail.
    bool Record(std::string_view method, std::optional<std::string_view> arg);
};

}  // namespace engine::host
