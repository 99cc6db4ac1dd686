// The GF1's port accesses, recorded on the machine and read back as the
// register operations they make: "sel 3" (voice select), "w8 0D 40",
// "w16 01 00DC", "r8 8D", "delay" (seven reads of the DRAM data port),
// "out P+000 09" and "in P+006" for the card's other ports, and "out 20 20"
// or "in 21" for the interrupt controllers. Every write to a select or data
// port must be followed by one read of the DRAM data port, the pause a real
// card needs, which the texts leave out; where it is missing they say
// "unsettled".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace gus_test {

struct Gf1Operation {
    std::string text;
    pc::Time time;           // of its last port access
    bool interruptsEnabled;  // at its first port access
};

class Gf1Log {
public:
    Gf1Log(pc::Machine& machine, uint16_t basePort);
    void Clear() { accesses_.clear(); }

    std::vector<Gf1Operation> Operations() const;
    // Their texts only.
    std::vector<std::string> Texts() const;
    // The texts of the operations that match `prefix`, e.g. "w8 46".
    std::vector<std::string> Matching(const std::string& prefix) const;
    // The voice register accesses made while `voice` was selected.
    std::vector<std::string> OnVoice(int voice) const;

private:
    struct Access {
        pc::PortAccess port;
        bool interruptsEnabled;
    };
    uint16_t base_;
    std::vector<Access> accesses_;
};

}  // namespace gus_test
