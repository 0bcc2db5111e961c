#pragma once

// Filling the large tables that start-up sizes (the slider attack storage and
// the evaluation caches). Memory the process has never touched costs a page
// fault on its first write to each page, and for tables of a few MiB those
// faults, not the writes, are most of the time start-up spends on them;
// mapping the whole range in one request first is several times cheaper.

#include <cstddef>
#include <vector>

// Asks the kernel to map the pages of [data, data + bytes) writable now
// instead of one by one on first touch. Only a hint: where it is not
// supported nothing happens and the first writes fault as before.
void prefaultForWriting(void* data, std::size_t bytes);

// Gives a table size copies of value; the memory is mapped before the fill.
template <class T>
void fillNewTable(std::vector<T>& table, std::size_t size, const T& value) {
    table.reserve(size);
    prefaultForWriting(table.data(), size * sizeof(T));
    table.assign(size, value); // within the capacity: no new allocation
}
