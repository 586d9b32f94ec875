/*
 * Turns traced stacks into text by looking up each return address in the loaded modules and
 * demangling the symbol found. AllocStackReport walks the stacks in the order given, so the caller
 * must pass them sorted by count, as TracedStacks returns them. FrameName supplies a name for each
 * frame, and AllocatorFrame decides which leading frames are dropped.
 */
#include "AllocStackReport.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace
{
constexpr size_t longestName = 150;

// Falls back in steps: the bare address when no module contains it, module and offset when the
// module has no symbol for it, else the symbol's name.
std::string FrameName(void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0)
    {
        return fmt::format("{}", address);
    }
    if (!info.dli_sname)
    {
        const char* module = info.dli_fname ? info.dli_fname : "?";
        // Subtracting the load base makes the offset independent of where the module was mapped:
        // base 0x7000 and address 0x7234 give +0x234.
        return fmt::format("{}+0x{:x}", module,
                           reinterpret_cast<uintptr_t>(address) -
                               reinterpret_cast<uintptr_t>(info.dli_fbase));
    }
    int status = 0;
    // __cxa_demangle returns malloc memory, hence free as the deleter. Plain C names fail to
    // demangle and are shown as they are.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : info.dli_sname;
    if (name.size() > longestName)
    {
        name = name.substr(0, longestName) + "...";
    }
    return name;
}

// The allocation functions and the standard library's allocator plumbing say nothing of the caller.
bool AllocatorFrame(std::string_view name)
{
    return name.starts_with("operator new") || name.starts_with("(anonymous namespace)::Allocate") ||
           name.starts_with("std::__new_allocator") || name.starts_with("__gnu_cxx::new_allocator");
}
} // namespace

std::string AllocStackReport(const std::vector<AllocCounter::TracedStack>& stacks, int top, int framesShown)
{
    // Sums all stacks, including those beyond `top` that are not printed.
    uint64_t total = 0;
    for (const AllocCounter::TracedStack& stack : stacks)
    {
        total += stack.count;
    }
    // A negative `top` is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    std::string text =
        fmt::format("allocation stacks: {} allocations in {} stacks, the {} most frequent below\n", total,
                    stacks.size(), std::min(stacks.size(), static_cast<size_t>(std::max(top, 0))));
    int shown = 0;
    for (const AllocCounter::TracedStack& stack : stacks)
    {
        if (shown++ >= top)
        {
            break;
        }
        text += fmt::format("allocation stack: {} allocations\n", stack.count);
        int printed = 0;
        bool inAllocator = true;
        for (int i = 0; i < stack.depth && printed < framesShown; ++i)
        {
            // A return address points past its call; one byte back names the calling function.
            const std::string name = FrameName(static_cast<char*>(stack.frames[i]) - 1);
            // Skips only the unbroken run of allocator frames at the start, and these do not use
            // up framesShown. After the first other frame, a matching name deeper in the stack is
            // printed like the rest.
            if (inAllocator && AllocatorFrame(name))
            {
                continue;
            }
            inAllocator = false;
            text += "    " + name + "\n";
            ++printed;
        }
    }
    return text;
}
