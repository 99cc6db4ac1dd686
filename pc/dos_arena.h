// DOS's memory arena: the program's block (beginning with its PSP) and what
// function 48h hands out after function 4Ah has shrunk it. Each block is
// preceded by its one-paragraph control block, as under DOS.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

class DosArena {
public:
    static constexpr uint16_t ProgramSegment = 0x0800;  // the PSP
    static constexpr uint16_t MemoryTop = 0xA000;       // end of conventional memory

    DosArena() { Reset(); }
    void Reset();

    bool Resize(uint16_t segment, uint16_t paragraphs);  // function 4Ah
    uint16_t Allocate(uint16_t paragraphs);              // function 48h; 0 when refused

    struct Block {
        uint16_t segment;  // first paragraph after the control block
        uint32_t paragraphs;
        bool free;
    };
    // In address order.
    const std::vector<Block>& blocks() const { return blocks_; }

private:
    void Split(size_t index, uint32_t paragraphs);
    void MergeFree();

    std::vector<Block> blocks_;
};

}  // namespace pc
