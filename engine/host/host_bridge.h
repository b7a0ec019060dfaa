#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::host {

// The app's host side (the activity that starts the game and the device's helper classes),
// reached by method name. Every call returns nothing (std::nullopt / false) when the host has
// no such method or the call failed; the caller then takes its fallback. Main thread only.
class HostBridge {
  public:
    virtual ~HostBridge() = default;

    // True when a real host is attached; off the device every platform call takes its fallback
    // without calling the host at all.
    virtual bool IsOnDevice() const = 0;

    // Calls activity method `method` with no argument (`arg` empty) or one text argument.
    // Return false / std::nullopt when the call failed.
    virtual bool Call(std::string_view method, std::optional<std::string_view> arg = {}) = 0;
    virtual std::optional<std::string> CallText(std::string_view method,
                                                std::optional<std::string_view> arg = {}) = 0;
    virtual std::optional<int32_t> CallInt(std::string_view method) = 0;
    virtual std::optional<bool> CallBool(std::string_view method) = 0;
    virtual std::optional<std::vector<uint8_t>> CallBytes(std::string_view method,
                                                          std::string_view arg) = 0;

    // The device's vibrator; returns false when the call failed or no vibrator exists.
    virtual bool VibrateOnce(int32_t milliseconds, int32_t amplitude) = 0;
    virtual bool VibrateWaveform(const std::vector<int64_t>& timings) = 0;

    // The one entry by which the host reports how an advertisement ended (a result text). The
    // handler is called on the main thread; an empty handler drops reports.
    using AdResultHandler = std::function<void(const std::string& result)>;
    void SetAdResultHandler(AdResultHandler handler) { ad_result_ = std::move(handler); }
    const AdResultHandler& ad_result_handler() const { return ad_result_; }

  protected:
    // For implementations: hands a report to the handler (nothing when none is set).
    void ReportAdResult(const std::string& result) const {
        if (ad_result_) {
            ad_result_(result);
        }
    }

  private:
    AdResultHandler ad_result_;
};

// The host of a run on Linux: no host is present, every call fails and IsOnDevice is false.
class OffDeviceHost final : public HostBridge {
  public:
    bool IsOnDevice() const override { return false; }
    bool Call(std::string_view, std::optional<std::string_view>) override { return false; }
    std::optional<std::string> CallText(std::string_view,
                                        std::optional<std::string_view>) override {
        return std::nullopt;
    }
    std::optional<int32_t> CallInt(std::string_view) override { return std::nullopt; }
    std::optional<bool> CallBool(std::string_view) override { return std::nullopt; }
    std::optional<std::vector<uint8_t>> CallBytes(std::string_view, std::string_view) override {
        return std::nullopt;
    }
    // No vibrator off the device: the call does nothing.
    bool VibrateOnce(int32_t, int32_t) override { return false; }
    bool VibrateWaveform(const std::vector<int64_t>&) override { return false; }
};

// The host in use: an OffDeviceHost until Install replaces it. Never null.
HostBridge& Current();
// Makes `host` the current host (nullptr restores an OffDeviceHost); the advertisement
// handler of the host it replaces moves over to it. Main thread only.
void Install(std::shared_ptr<HostBridge> host);

}  // namespace engine::host
