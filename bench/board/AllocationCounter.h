#pragma once
// Counts every heap allocation made through operator new in this program.
// The replacement operators live in their own file so that the compiler
// never sees both halves of a new/delete pair at once.

#include <cstddef>

long allocationCount();

// Called with the size of every allocation counted from now on (null: none).
// The hook runs inside operator new: what it allocates itself is counted
// again and reaches it again, so it must not allocate.
using AllocationHook = void (*)(std::size_t size);
void setAllocationHook(AllocationHook hook);
