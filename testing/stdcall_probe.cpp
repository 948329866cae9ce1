#include "testing/stdcall_probe.h"

namespace testkit {

StdcallProbe CallMeasuringPop(const void* function, std::span<const uint32_t> arguments) {
    uint32_t count = static_cast<uint32_t>(arguments.size());
    uint32_t result = 0;
    int32_t moved = 0;  // the stack pointer after the call minus before the pushes
    // esi keeps the stack pointer across the call (the callee saves it); the function and the
    // arguments sit in ebx and edi, which the callee saves too.
    asm volatile(
        "movl %%esp, %%esi\n\t"
        "1:\n\t"
        "testl %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "pushl -4(%%edi,%%ecx,4)\n\t"
        "decl %%ecx\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "call *%%ebx\n\t"
        "movl %%esp, %%edx\n\t"
        "subl %%esi, %%edx\n\t"
        "movl %%esi, %%esp\n\t"
        : "=a"(result), "=d"(moved), "+c"(count)
        : "b"(function), "D"(arguments.data())
        : "esi", "memory", "cc");
    StdcallProbe probe;
    probe.result = result;
    probe.popped = moved + static_cast<int>(4 * arguments.size());
    return probe;
}

}  // namespace testkit
