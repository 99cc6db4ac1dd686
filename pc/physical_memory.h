// 1 MiB of conventional memory, segment:offset addressed with 20-bit wrap.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "pc/zeroed_array.h"

namespace pc {

class PhysicalMemory {
public:
    static constexpr uint32_t Size = 1u << 20;

    PhysicalMemory() : bytes_(Size) {}

    static uint32_t Linear(uint16_t segment, uint16_t offset) {
        return ((uint32_t{segment} << 4) + offset) & (Size - 1);
    }

    uint8_t Read8(uint32_t linear) const { return bytes_[linear & (Size - 1)]; }
    void Write8(uint32_t linear, uint8_t value) {
        linear &= Size - 1;
        if (linear - watchBegin_ < watchSize_) beforeWatchedWrite_();
        bytes_[linear] = value;
        written_ = true;
    }
    // Little-endian, each byte wrapping on its own as the real bus would.
    uint16_t Read16(uint32_t linear) const;
    uint32_t Read32(uint32_t linear) const;
    void Write16(uint32_t linear, uint16_t value);
    void Write32(uint32_t linear, uint32_t value);

    // `size` bytes from `linear` on, continuing at address 0 past the top.
    void ReadBlock(uint32_t linear, uint8_t* to, size_t size) const {
        linear &= Size - 1;
        if (size <= Size - linear) {
            std::memcpy(to, bytes_.data() + linear, size);
        } else {
            ReadWrappingBlock(linear, to, size);
        }
    }
    void WriteBlock(uint32_t linear, const uint8_t* from, size_t size);

    void Load(uint32_t linear, const uint8_t* data, size_t size);
    void Fill(uint32_t linear, uint8_t value, size_t size);
    void Clear();  // power-on: no watch is told

    // Before any write into [begin, begin + size), `beforeWrite` is called:
    // a device that takes this memory as time passes catches up first. One
    // watch at a time; the range moves with WatchRange.
    void SetWriteWatch(std::function<void()> beforeWrite) { beforeWatchedWrite_ = std::move(beforeWrite); }
    void WatchRange(uint32_t begin, uint32_t size) {
        watchBegin_ = begin;
        watchSize_ = beforeWatchedWrite_ ? size : 0;
    }

private:
    void ReadWrappingBlock(uint32_t linear, uint8_t* to, size_t size) const;
    bool Watched(uint32_t linear, size_t size) const {
        return linear < watchBegin_ + watchSize_ && watchBegin_ < linear + size;
    }

    ZeroedArray<uint8_t> bytes_;
    bool written_ = false;  // since the last clear
    uint32_t watchBegin_ = 0;
    uint32_t watchSize_ = 0;
    std::function<void()> beforeWatchedWrite_;
};

}  // namespace pc
