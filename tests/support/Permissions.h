// Tests run as root, which passes over file permissions.  While a
// PermissionsHold lives, they hold for this process as for a person: the
// capabilities that pass over them are taken out of the effective set (and
// put back from the permitted one after).
#pragma once

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class PermissionsHold {
public:
    PermissionsHold()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        EXPECT_EQ(::syscall(SYS_capget, &header_, saved_), 0);
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        EXPECT_EQ(::syscall(SYS_capset, &header_, lowered), 0);
    }
    ~PermissionsHold() { ::syscall(SYS_capset, &header_, saved_); }
    PermissionsHold(const PermissionsHold &) = delete;
    PermissionsHold &operator=(const PermissionsHold &) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
};

} // namespace testsupport
