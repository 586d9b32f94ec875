// AllocStackReport: the traced allocation stacks as readable text, most frequent first.
#pragma once

#include "AllocCounter.h"

#include <string>
#include <vector>

// The `top` most frequent stacks, each as its count and its frames (function names where the
// executable or a library exports them, else module+offset for addr2line), the allocator's own
// frames left out.
std::string AllocStackReport(const std::vector<AllocCounter::TracedStack>& stacks, int top, int framesShown);
