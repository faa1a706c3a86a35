// Little-endian, unaligned loads and stores of record image values.
#pragma once

#include <cstdint>
#include <cstring>

namespace bench {

// The bytes are copied with memcpy, so p may lie at any offset inside a record image; the value
// takes the host's byte order unchanged.
inline int32_t loadInt32(const unsigned char *p)
{
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline int16_t loadInt16(const unsigned char *p)
{
    int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline double loadDouble(const unsigned char *p)
{
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Each store writes exactly sizeof v bytes at p with no alignment need, mirroring the matching
// load.
inline void storeInt32(unsigned char *p, int32_t v) { std::memcpy(p, &v, sizeof v); }
inline void storeInt16(unsigned char *p, int16_t v) { std::memcpy(p, &v, sizeof v); }
inline void storeDouble(unsigned char *p, double v) { std::memcpy(p, &v, sizeof v); }

} // namespace bench
