// platform/memory.h in the real-mode build: far memory through the flat view
// of the data segment (dos/port_io.h), whose 32-bit offsets reach all of it.
#pragma once
#include_next "platform/memory.h"

#include <cstring>

#include "dos/port_io.h"

namespace platform {

namespace detail {
template <typename T>
inline volatile T* At(FarPointer at) {
    return reinterpret_cast<volatile T*>(dos::Linear(dos::LinearOf(at.segment, at.offset)));
}
}  // namespace detail

inline uint8_t ReadFar8(FarPointer at) { return *detail::At<uint8_t>(at); }
inline uint16_t ReadFar16(FarPointer at) { return *detail::At<uint16_t>(at); }
inline uint32_t ReadFar32(FarPointer at) { return *detail::At<uint32_t>(at); }
inline void WriteFar8(FarPointer at, uint8_t value) { *detail::At<uint8_t>(at) = value; }
inline void WriteFar16(FarPointer at, uint16_t value) { *detail::At<uint16_t>(at) = value; }
inline void WriteFar32(FarPointer at, uint32_t value) { *detail::At<uint32_t>(at) = value; }

// The block's bytes are consecutive in linear memory, as the header says.
inline void ReadFarBlock(FarPointer from, uint8_t* to, uint16_t count) {
    std::memcpy(to, const_cast<uint8_t*>(detail::At<uint8_t>(from)), count);
}
inline void WriteFarBlock(FarPointer to, const uint8_t* from, uint16_t count) {
    std::memcpy(const_cast<uint8_t*>(detail::At<uint8_t>(to)), from, count);
}

}  // namespace platform
