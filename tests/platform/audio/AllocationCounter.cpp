// The program's operator new and delete, counting allocations for AllocationCounter.h. They live
// in their own file so no caller sees malloc and delete paired inline.
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool g_counting = false;
thread_local int g_count = 0;
}  // namespace

namespace torvalo::test {
void CountAllocations(bool on) {
    if (on) g_count = 0;
    g_counting = on;
}
int AllocationsCounted() { return g_count; }
}  // namespace torvalo::test

void* operator new(std::size_t size) {
    if (g_counting) ++g_count;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
