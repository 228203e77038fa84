/*
 * Forwards to HeapAllocations, so benchmarks need not include its header.
 */
#include "bench_support.h"

#include "support/alloc_counter.h"

long bv::bench::Allocations() { return HeapAllocations(); }
