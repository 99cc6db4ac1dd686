#include "host/png_deflate.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace host {

namespace {

constexpr size_t BlockBytes = 1 << 16;  // of input per block, each with codes of its own
constexpr int MinRun = 3;
constexpr int MaxRun = 258;
constexpr int EndOfBlock = 256;
constexpr int LiteralLengthSymbols = 286;
constexpr int MaxCodeBits = 15;
constexpr int MaxCodeLengthBits = 7;

// A literal byte (below 256) or a run of RunToken + length bytes.
using Token = uint16_t;
constexpr Token RunToken = 256;

// The length symbols' first lengths and extra bits.
constexpr std::array<uint16_t, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> LengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// Symbol (from 257) of each run length.
const std::array<uint8_t, MaxRun + 1>& LengthSymbolIndex() {
    static const auto table = [] {
        std::array<uint8_t, MaxRun + 1> t{};
        for (int s = 0; s < 29; ++s) {
            const int last = s + 1 < 29 ? LengthBase[s + 1] - 1 : MaxRun;
            for (int length = LengthBase[s]; length <= std::min(last, MaxRun); ++length) {
                t[length] = static_cast<uint8_t>(s);
            }
        }
        t[MaxRun] = 28;
        return t;
    }();
    return table;
}

// The order in which the code length code's own lengths are sent.
constexpr std::array<uint8_t, 19> CodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Bits into `out`, grown by MakeRoom before each block: the most a block's
// bits can take is known before it is written.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out), at_(out.size()) {}
    void MakeRoom(size_t bytes) {
        if (out_.size() < at_ + bytes + 8) out_.resize(at_ + bytes + 8);
    }
    // Up to 32 bits, the first in the lowest. The whole bytes go out at once,
    // without a branch: eight bytes are stored, the next put overwrites what
    // is not yet whole.
    void Put(uint32_t value, int count) {
        bits_ |= uint64_t{value} << count_;
        count_ += count;
        std::memcpy(&out_[at_], &bits_, 8);
        const int whole = count_ & ~7;
        at_ += static_cast<size_t>(whole >> 3);
        bits_ >>= whole;
        count_ -= whole;
    }
    // The last bits, to a whole byte; `out` ends there.
    void Finish() {
        for (; count_ > 0; count_ -= 8, bits_ >>= 8) out_[at_++] = static_cast<uint8_t>(bits_);
        out_.resize(at_);
    }

private:
    std::vector<uint8_t>& out_;
    size_t at_;
    uint64_t bits_ = 0;
    int count_ = 0;
};

// Huffman code lengths for `frequencies`, none longer than `maxBits`; unused
// symbols get none. Where the tree is deeper, the usual fix: the deepest
// codes are lifted to maxBits and shorter ones lengthened until the code is
// complete again, the most frequent symbols keeping the shortest codes.
std::vector<uint8_t> CodeLengths(const std::vector<uint32_t>& frequencies, int maxBits) {
    const int n = static_cast<int>(frequencies.size());
    std::vector<uint8_t> lengths(frequencies.size(), 0);
    std::vector<int> used;
    for (int s = 0; s < n; ++s) {
        if (frequencies[s] > 0) used.push_back(s);
    }
    if (used.empty()) return lengths;
    if (used.size() == 1) {
        lengths[used[0]] = 1;
        return lengths;
    }
    // The tree by two queues: the leaves in order of frequency, and the inner
    // nodes as they are made, which come in order too.
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return frequencies[a] < frequencies[b]; });
    const size_t leaves = used.size();
    std::vector<uint64_t> weight(2 * leaves);
    std::vector<int> parent(2 * leaves, -1);  // nodes: leaves 0..leaves-1, inner ones after
    for (size_t i = 0; i < leaves; ++i) weight[i] = frequencies[used[i]];
    size_t nextLeaf = 0, nextInner = leaves, made = leaves;
    const auto takeLightest = [&] {
        const bool leaf = nextLeaf < leaves && (nextInner == made || weight[nextLeaf] <= weight[nextInner]);
        return leaf ? nextLeaf++ : nextInner++;
    };
    for (; made < 2 * leaves - 1; ++made) {
        const size_t a = takeLightest(), b = takeLightest();
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = static_cast<int>(made);
    }
    std::vector<int> depthCount(64, 0);
    // Depths from the root down: each node one deeper than its parent.
    std::vector<int> depth(2 * leaves - 1, 0);
    for (size_t node = 2 * leaves - 2; node-- > 0;) depth[node] = depth[parent[node]] + 1;
    for (size_t i = 0; i < leaves; ++i) ++depthCount[std::min(depth[i], maxBits)];
    // Kraft's sum in units of 2^-maxBits, down to exactly one.
    uint32_t total = 0;
    for (int bits = 1; bits <= maxBits; ++bits) total += static_cast<uint32_t>(depthCount[bits]) << (maxBits - bits);
    while (total > (1u << maxBits)) {
        --depthCount[maxBits];
        for (int bits = maxBits - 1; bits > 0; --bits) {
            if (depthCount[bits] > 0) {
                --depthCount[bits];
                depthCount[bits + 1] += 2;
                break;
            }
        }
        --total;
    }
    // Shortest codes to the most frequent symbols.
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return frequencies[a] > frequencies[b]; });
    size_t at = 0;
    for (int bits = 1; bits <= maxBits; ++bits) {
        for (int k = 0; k < depthCount[bits]; ++k) lengths[used[at++]] = static_cast<uint8_t>(bits);
    }
    return lengths;
}

// The canonical codes of `lengths`, bit-reversed as the stream sends them.
std::vector<uint16_t> Codes(const std::vector<uint8_t>& lengths) {
    std::array<uint16_t, MaxCodeBits + 1> count{}, next{};
    for (uint8_t l : lengths) ++count[l];
    count[0] = 0;
    uint16_t code = 0;
    for (int bits = 1; bits <= MaxCodeBits; ++bits) {
        code = static_cast<uint16_t>((code + count[bits - 1]) << 1);
        next[bits] = code;
    }
    std::vector<uint16_t> codes(lengths.size(), 0);
    for (size_t s = 0; s < lengths.size(); ++s) {
        const int bits = lengths[s];
        if (bits == 0) continue;
        uint16_t c = next[bits]++, reversed = 0;
        for (int i = 0; i < bits; ++i, c >>= 1) reversed = static_cast<uint16_t>(reversed << 1 | (c & 1));
        codes[s] = reversed;
    }
    return codes;
}

// The high bit of each of the 8 bytes from `at` (at > 0) that equals the
// byte before it, where a run could start; a byte-wise zero test of the
// difference, with no carries between bytes.
uint64_t SameAsBefore(const uint8_t* at) {
    uint64_t here, before;
    std::memcpy(&here, at, 8);
    std::memcpy(&before, at - 1, 8);
    const uint64_t differ = here ^ before;
    constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
    return ~(((differ & Low7) + Low7) | differ | Low7);
}

// The bytes from `at` equal to `value`, up to `limit`.
size_t RunOf(const uint8_t* at, uint8_t value, size_t limit) {
    size_t run = 0;
    const uint64_t pattern = 0x0101010101010101ull * value;
    while (run + 8 <= limit) {
        uint64_t word;
        std::memcpy(&word, at + run, 8);
        const uint64_t differ = word ^ pattern;
        if (differ) return run + static_cast<size_t>(__builtin_ctzll(differ) / 8);
        run += 8;
    }
    while (run < limit && at[run] == value) ++run;
    return run;
}

// Runs of one byte as runs of the byte before them; the literals between
// them taken 8 at a time where none of the 8 could start a run.
void Tokenize(const uint8_t* data, size_t size, std::vector<Token>& tokens) {
    tokens.resize(size);
    Token* out = tokens.data();
    size_t i = 0;
    if (size > 0) *out++ = data[i++];
    while (i < size) {
        if (i + 8 <= size) {
            const uint64_t candidates = SameAsBefore(data + i);
            const int literals = candidates ? __builtin_ctzll(candidates) / 8 : 8;
            for (int k = 0; k < 8; ++k) out[k] = data[i + k];
            out += literals;
            i += literals;
            if (literals == 8) continue;
        }
        const size_t run = RunOf(data + i, data[i - 1], std::min(size - i, static_cast<size_t>(MaxRun)));
        if (run >= MinRun) {
            *out++ = static_cast<Token>(RunToken + run);
            i += run;
        } else {
            *out++ = data[i++];
        }
    }
    tokens.resize(static_cast<size_t>(out - tokens.data()));
}

// A code length sequence as code length symbols: 16 repeats the last length
// 3-6 times, 17 and 18 give 3-10 and 11-138 zeros. Each entry: symbol, extra.
std::vector<std::pair<uint8_t, uint8_t>> CodeLengthSymbols(const std::vector<uint8_t>& sequence) {
    std::vector<std::pair<uint8_t, uint8_t>> symbols;
    for (size_t i = 0; i < sequence.size();) {
        const uint8_t length = sequence[i];
        size_t run = 1;
        while (i + run < sequence.size() && sequence[i + run] == length) ++run;
        size_t left = run;
        if (length == 0) {
            while (left >= 11) {
                const size_t n = std::min<size_t>(left, 138);
                symbols.push_back({18, static_cast<uint8_t>(n - 11)});
                left -= n;
            }
            if (left >= 3) {
                symbols.push_back({17, static_cast<uint8_t>(left - 3)});
                left = 0;
            }
        } else {
            symbols.push_back({length, 0});
            --left;
            while (left >= 3) {
                const size_t n = std::min<size_t>(left, 6);
                symbols.push_back({16, static_cast<uint8_t>(n - 3)});
                left -= n;
            }
        }
        for (; left > 0; --left) symbols.push_back({length, 0});
        i += run;
    }
    return symbols;
}

constexpr std::array<uint8_t, 19> CodeLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};

// The symbol of each token: a literal's own, a run's length symbol.
const std::array<uint16_t, RunToken + MaxRun + 1>& SymbolOfToken() {
    static const auto table = [] {
        std::array<uint16_t, RunToken + MaxRun + 1> t{};
        for (int literal = 0; literal < RunToken; ++literal) t[literal] = static_cast<uint16_t>(literal);
        for (int run = MinRun; run <= MaxRun; ++run) {
            t[RunToken + run] = static_cast<uint16_t>(257 + LengthSymbolIndex()[run]);
        }
        return t;
    }();
    return table;
}

// Counted in four tables, so that a token like the last does not wait for
// its count to be stored.
std::vector<uint32_t> SymbolFrequencies(const std::vector<Token>& tokens) {
    const auto& symbolOf = SymbolOfToken();
    std::vector<uint32_t> counts(4 * LiteralLengthSymbols, 0);
    size_t i = 0;
    for (; i + 4 <= tokens.size(); i += 4) {
        for (int k = 0; k < 4; ++k) ++counts[k * LiteralLengthSymbols + symbolOf[tokens[i + k]]];
    }
    for (; i < tokens.size(); ++i) ++counts[symbolOf[tokens[i]]];
    std::vector<uint32_t> frequencies(LiteralLengthSymbols, 0);
    for (int s = 0; s < LiteralLengthSymbols; ++s) {
        for (int k = 0; k < 4; ++k) frequencies[s] += counts[k * LiteralLengthSymbols + s];
    }
    return frequencies;
}

// Each token's bits as sent, in one piece: a run's code, extra bits and its
// distance code (one bit, 0) together, at most 21 bits.
struct TokenBits {
    uint32_t bits;
    uint32_t count;
};

// One block with codes of its own; the only distance is one byte back.
void PutBlock(const std::vector<Token>& tokens, bool last, BitWriter& out) {
    std::vector<uint32_t> frequencies = SymbolFrequencies(tokens);
    frequencies[EndOfBlock] = 1;
    const std::vector<uint8_t> lengths = CodeLengths(frequencies, MaxCodeBits);
    const std::vector<uint16_t> codes = Codes(lengths);

    int literalCount = LiteralLengthSymbols;
    while (literalCount > 257 && lengths[literalCount - 1] == 0) --literalCount;
    // One distance code, of one bit.
    std::vector<uint8_t> sequence(lengths.begin(), lengths.begin() + literalCount);
    sequence.push_back(1);
    const auto symbols = CodeLengthSymbols(sequence);
    std::vector<uint32_t> symbolFrequencies(19, 0);
    for (const auto& s : symbols) ++symbolFrequencies[s.first];
    const std::vector<uint8_t> symbolLengths = CodeLengths(symbolFrequencies, MaxCodeLengthBits);
    const std::vector<uint16_t> symbolCodes = Codes(symbolLengths);
    int orderCount = 19;
    while (orderCount > 4 && symbolLengths[CodeLengthOrder[orderCount - 1]] == 0) --orderCount;

    std::array<TokenBits, RunToken + MaxRun + 1> tokenBits{};
    for (int literal = 0; literal < RunToken; ++literal) tokenBits[literal] = {codes[literal], lengths[literal]};
    for (int run = MinRun; run <= MaxRun; ++run) {
        const int s = LengthSymbolIndex()[run];
        const uint32_t extra = static_cast<uint32_t>(run - LengthBase[s]);
        tokenBits[RunToken + run] = {codes[257 + s] | extra << lengths[257 + s],
                                     lengths[257 + s] + LengthExtraBits[s] + 1u};
    }

    // At most 21 bits a token, and the codes before them under a kilobyte.
    out.MakeRoom(tokens.size() * 3 + 1024);
    out.Put(last ? 1 : 0, 1);
    out.Put(2, 2);  // dynamic Huffman codes
    out.Put(static_cast<uint32_t>(literalCount - 257), 5);
    out.Put(0, 5);  // one distance code
    out.Put(static_cast<uint32_t>(orderCount - 4), 4);
    for (int i = 0; i < orderCount; ++i) out.Put(symbolLengths[CodeLengthOrder[i]], 3);
    for (const auto& [symbol, extra] : symbols) {
        out.Put(symbolCodes[symbol], symbolLengths[symbol]);
        if (CodeLengthExtraBits[symbol]) out.Put(extra, CodeLengthExtraBits[symbol]);
    }
    for (Token t : tokens) out.Put(tokenBits[t].bits, static_cast<int>(tokenBits[t].count));
    out.Put(codes[EndOfBlock], lengths[EndOfBlock]);
}

}  // namespace

uint32_t Adler32(const uint8_t* data, size_t size) {
    constexpr uint32_t Modulus = 65521;
    constexpr size_t MaxBeforeModulus = 5552;  // the most bytes whose sums stay in 32 bits
    uint32_t a = 1, b = 0;
    while (size > 0) {
        const size_t n = std::min(size, MaxBeforeModulus);
        for (size_t i = 0; i < n; ++i) {
            a += data[i];
            b += a;
        }
        a %= Modulus;
        b %= Modulus;
        data += n;
        size -= n;
    }
    return b << 16 | a;
}

void AppendRunLengthZlib(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x01);  // fastest compression; the header's check bits
    BitWriter bits(out);
    // Kept for the thread's next file: a new block of this size would come
    // from the system with its pages to fault in again.
    thread_local std::vector<Token> tokens;
    size_t at = 0;
    do {
        const size_t n = std::min(BlockBytes, size - at);
        Tokenize(data + at, n, tokens);
        PutBlock(tokens, at + n == size, bits);
        at += n;
    } while (at < size);
    bits.Finish();
    const uint32_t check = Adler32(data, size);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(check >> shift));
}

}  // namespace host
