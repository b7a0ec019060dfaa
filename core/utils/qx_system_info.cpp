/*
 * Gathers the host's machine name, kernel, processor count and memory into one ampersand-joined
 * text of key=value pairs; the graphics and screen fields are constants.
 */
#include "core/utils/qx_system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <thread>

namespace core {

namespace {

std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string Describe() {
    utsname system{};
    uname(&system);
    // One byte is held back from gethostname, so a cut-off name still ends in a zero.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    long pages = sysconf(_SC_PHYS_PAGES);
    long page_size = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for an unknown value, which ends as 0; 4194304 pages of 4096 bytes give
    // 16384.
    long long memory_mb =
        pages > 0 && page_size > 0 ? static_cast<long long>(pages) * page_size / (1024 * 1024) : 0;
    return "deviceModel=" + std::string(system.machine) + "&deviceName=" + host +
           "&deviceUI=" + FirstLine("/etc/machine-id") +
           "&gpuID=0&gpuName=&gpuVID=0&gpuVer=" + "&gpuMem=0&gpuPFR=0&gpuSL=0&cpuCount=" +
           std::to_string(std::thread::hardware_concurrency()) +
           "&sysMem=" + std::to_string(memory_mb) + "&OS=" + system.sysname + " " + system.release +
           "&dpi=0&screenSize=0x0";
}

}  // namespace

std::string QxSystemInfo::GetInfo() {
    // Initialised once even when several threads arrive together.
    static const std::string m_info = Describe();
    return m_info;
}

}  // namespace core
