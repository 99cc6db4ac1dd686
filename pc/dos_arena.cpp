/*
 * Keeps the arena as a list of blocks in address order, where each block starts one paragraph
 * after the end of the one before it, leaving room for its control block. Resize and Allocate both
 * pick a block and let Split trim it, and Split finishes with MergeFree so that no two free blocks
 * stay adjacent.
 */
#include "pc/dos_arena.h"

namespace pc {

void DosArena::Reset() { blocks_.assign({Block{ProgramSegment, uint32_t{MemoryTop} - ProgramSegment, false}}); }

// Cuts block `index` to `paragraphs`; the rest, less its control block,
// becomes a free block.
void DosArena::Split(size_t index, uint32_t paragraphs) {
    Block& b = blocks_[index];
    const uint32_t rest = b.paragraphs - paragraphs;
    b.paragraphs = paragraphs;
    // Shrinking the initial 9800h paragraphs at 0800h to 1000h leaves 8800h, so the tail starts at
    // 1801h with 87FFh. A rest of one paragraph yields a free block of size 0, which a later merge
    // can absorb.
    if (rest >= 1) {
        const Block tail{static_cast<uint16_t>(b.segment + paragraphs + 1), rest - 1, true};
        blocks_.insert(blocks_.begin() + static_cast<long>(index) + 1, tail);
    }
    MergeFree();
}

void DosArena::MergeFree() {
    for (size_t i = 0; i + 1 < blocks_.size();) {
        if (blocks_[i].free && blocks_[i + 1].free) {
            blocks_[i].paragraphs += blocks_[i + 1].paragraphs + 1;
            blocks_.erase(blocks_.begin() + static_cast<long>(i) + 1);
        } else {
            ++i;
        }
    }
}

bool DosArena::Resize(uint16_t segment, uint16_t paragraphs) {
    for (size_t i = 0; i < blocks_.size(); ++i) {
        Block& b = blocks_[i];
        if (b.segment != segment || b.free) continue;
        if (paragraphs <= b.paragraphs) {
            Split(i, paragraphs);
            return true;
        }
        // Growing takes from a free neighbour above, if it is large enough.
        if (i + 1 < blocks_.size() && blocks_[i + 1].free &&
            b.paragraphs + 1 + blocks_[i + 1].paragraphs >= paragraphs) {
            b.paragraphs += 1 + blocks_[i + 1].paragraphs;
            blocks_.erase(blocks_.begin() + static_cast<long>(i) + 1);
            Split(i, paragraphs);
            return true;
        }
        return false;
    }
    return false;
}

uint16_t DosArena::Allocate(uint16_t paragraphs) {
    for (size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].free && blocks_[i].paragraphs >= paragraphs && paragraphs > 0) {
            blocks_[i].free = false;
            // The block is marked used before the split, otherwise MergeFree would join it to its
            // own tail again.
            Split(i, paragraphs);
            return blocks_[i].segment;
        }
    }
    return 0;
}

}  // namespace pc
