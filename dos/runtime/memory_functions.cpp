// memcpy, memset and memmove for the real-mode build. The string
// instructions name their 32-bit registers, so the assembler gives them
// 32-bit addressing: the blocks may lie anywhere in the 4 GiB data segment.
// The compiler is told to call these rather than expand its own string
// instructions (-mstringop-strategy=libcall), which would use SI and DI.
#include <cstddef>
#include <cstdint>

namespace {

void CopyUp(uint8_t* to, const uint8_t* from, size_t count) {
    size_t longs = count / 4, bytes = count % 4;
    asm volatile("rep movsl (%%esi), %%es:(%%edi)" : "+D"(to), "+S"(from), "+c"(longs) : : "memory");
    asm volatile("rep movsb (%%esi), %%es:(%%edi)" : "+D"(to), "+S"(from), "+c"(bytes) : : "memory");
}

// From the last byte down, with the direction flag set for the copy only.
void CopyDown(uint8_t* to, const uint8_t* from, size_t count) {
    to += count - 1;
    from += count - 1;
    asm volatile("std\n\trep movsb (%%esi), %%es:(%%edi)\n\tcld" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
}

}  // namespace

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
    CopyUp(static_cast<uint8_t*>(to), static_cast<const uint8_t*>(from), count);
    return to;
}

void* memmove(void* to, const void* from, size_t count) {
    auto* d = static_cast<uint8_t*>(to);
    const auto* s = static_cast<const uint8_t*>(from);
    if (count == 0 || d == s) return to;
    if (d < s || d >= s + count) {
        CopyUp(d, s, count);
    } else {
        CopyDown(d, s, count);
    }
    return to;
}

void* memset(void* to, int value, size_t count) {
    auto* d = static_cast<uint8_t*>(to);
    const uint32_t four = static_cast<uint8_t>(value) * 0x01010101u;
    size_t longs = count / 4, bytes = count % 4;
    asm volatile("rep stosl %%eax, %%es:(%%edi)" : "+D"(d), "+c"(longs) : "a"(four) : "memory");
    asm volatile("rep stosb %%al, %%es:(%%edi)" : "+D"(d), "+c"(bytes) : "a"(four) : "memory");
    return to;
}

}  // extern "C"
