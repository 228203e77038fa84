// Counts the heap allocations the whole program makes: every operator new and, outside the
// sanitizer builds (whose allocator has to see every call itself), every malloc, calloc and realloc.
// Linked into the benchmark programs and the steady-frame test.
#pragma once

namespace bv {

long HeapAllocations();
// False in sanitizer builds: there only operator new is counted.
bool CountsMalloc();

}  // namespace bv
