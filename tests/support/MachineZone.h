// Sets the machine's time zone (TZ) for the life of a scope, for this
// process and the children it starts, and puts the old one back after.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace testsupport {

class MachineZone {
public:
    explicit MachineZone(const std::string &zone)
    {
        if (const char *old = std::getenv("TZ"))
            old_ = old;
        ::setenv("TZ", zone.c_str(), 1);
        ::tzset();
    }
    ~MachineZone()
    {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    MachineZone(const MachineZone &) = delete;
    MachineZone &operator=(const MachineZone &) = delete;

private:
    std::optional<std::string> old_;
};

// The machine zones a test of civil time runs under: Germany's own, one
// without a clock change, and one whose changes fall on other days.
inline const char *const kMachineZones[] = {"Europe/Berlin", "UTC", "America/New_York"};

} // namespace testsupport
