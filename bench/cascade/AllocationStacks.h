#pragma once
// Where the counted allocations come from: while recording, every
// allocation's call stack is taken (backtrace()) and tallied with the others
// of the same stack; report() prints the most frequent ones, symbolised by
// addr2line, to standard error. A debugging aid for finding what a steady
// frame still allocates; it costs a stack walk per allocation, so figures
// taken with it on are not figures.
//
// Recording takes no memory of its own: the stacks go into fixed tables,
// and stacks beyond their room are only counted.

#include <cstddef>

namespace allocstacks {

// The number of stacks to print from SUGARLOOM_ALLOC_STACKS (0 when unset
// or not a number: recording stays off).
int requestedFromEnvironment();

// Starts and stops recording (through the allocation counter's hook).
void record(bool on);
// What was recorded since the last keep() counts, or is dropped (a step
// the benchmark leaves out).
void keep(bool yes);
// Prints the `top` most frequent stacks recorded since the last clear(),
// under a heading, with how many allocations each made.
void report(const char* heading, int top);
void clear();

}  // namespace allocstacks
