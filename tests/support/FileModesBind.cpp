/*
 * Takes the file-permission overrides CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH out of the calling
 * thread's effective capabilities for the object's lifetime, through raw capget and capset calls,
 * and writes the saved effective word back at the end. The constructor remembers word 0's
 * effective mask and writes only when either override is in it; the destructor restores only when
 * that write succeeded.
 */
#include "tests/support/FileModesBind.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t FILE_MODE_OVERRIDES = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The thread's capability sets; both overrides sit in the first word.
bool threadCapabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setThreadCapabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

FileModesBind::FileModesBind() {
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (!threadCapabilities(data)) return;
    savedEffective_ = data[0].effective;
    if ((data[0].effective & FILE_MODE_OVERRIDES) == 0) return;
    data[0].effective &= ~FILE_MODE_OVERRIDES;
    // lowered_ stays false when capset fails, so the destructor then leaves the thread's sets
    // alone.
    lowered_ = setThreadCapabilities(data);
}

FileModesBind::~FileModesBind() {
    if (!lowered_) return;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (!threadCapabilities(data)) return;
    data[0].effective = savedEffective_;
    setThreadCapabilities(data);
}

bool FileModesBind::holds() const {
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return threadCapabilities(data) && (data[0].effective & FILE_MODE_OVERRIDES) == 0;
}
