#pragma once
// Counts heap allocations made on this thread while switched on (the test program replaces the
// global operator new to do it).

namespace torvalo::test {

void CountAllocations(bool on);
int AllocationsCounted();

}  // namespace torvalo::test
