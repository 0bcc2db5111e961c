#include "tableMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void prefaultForWriting(void* data, std::size_t bytes) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0 || bytes == 0)
        return;
    // The pages at both ends hold part of the range, so they are mapped and
    // may be included; mapping a page in leaves its contents as they are.
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = start & ~(page - 1);
    const std::uintptr_t end = (start + bytes + page - 1) & ~(page - 1);
    // Fails with EINVAL on kernels before 5.14; the fill then faults as usual.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}
