// Calls a function of the standard calling convention (the callee removes its arguments) with
// 32-bit arguments and measures how many bytes of them the function took off the stack, so
// tests check that a function pops exactly the arguments its declaration says. The stack is set
// back as it was whatever the function did.
#pragma once

#include <cstdint>
#include <span>

namespace testkit {

struct StdcallProbe {
    uint32_t result = 0;  // what the function returned in eax
    int popped = 0;       // bytes of arguments the function removed
};

// The arguments are pushed last first, so the function sees them in the order given.
StdcallProbe CallMeasuringPop(const void* function, std::span<const uint32_t> arguments);

}  // namespace testkit
