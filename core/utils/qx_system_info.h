#pragma once

#include <string>

namespace core {

// The device description sent with a login request. Safe from any thread.
class QxSystemInfo {
  public:
    QxSystemInfo() = delete;

    // "deviceModel=..&deviceName=..&deviceUI=..&gpuID=..&gpuName=..&gpuVID=..&gpuVer=..&
    // gpuMem=..&gpuPFR=..&gpuSL=..&cpuCount=..&sysMem=..&OS=..&dpi=..&screenSize=WxH", built
    // once from the machine (headless: no graphics device, a 0x0 screen) and then reused.
    static std::string GetInfo();
};

}  // namespace core
