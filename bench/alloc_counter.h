// Counts heap allocations made by the whole benchmark program, so a benchmark can report how many
// its steady state makes (the target is none per frame).
#pragma once

namespace bv::bench {
long Allocations();
}  // namespace bv::bench
