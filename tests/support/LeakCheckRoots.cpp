// Linked into every test program that has the tests' main, and into kelvos_driver: in a sanitizer
// build, hands the leak checker the main thread's static thread-local blocks and thread
// descriptor as places to look for pointers.
//
// The checker's own thread-local scan is off (support/LeakCheck.h: it can crash on a module's
// dynamic block), so a block that a library keeps only in thread-local storage, like the one glib
// allocates while it loads, would look leaked. The suppressions would hide it, but matching them
// starts the symbolizer in every process that exits with such a block: 0.15 to 0.25 s a process,
// a third of a small test's run. The static blocks of the modules loaded at start and the
// descriptor (which holds the pthread keys' values) live as long as the process and are never a
// garbage range, so the checker scans them itself and finds those blocks reachable.
#include "support/LeakCheck.h"

#ifdef KV_TEST_ASAN
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <cstdint>

namespace {

struct Range {
    uintptr_t begin = UINTPTR_MAX;
    uintptr_t end = 0;
    void add(uintptr_t from, uintptr_t to) {
        begin = std::min(begin, from);
        end = std::max(end, to);
    }
};

int addStaticBlock(dl_phdr_info* info, size_t, void* data) {
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_TLS && header.p_memsz > 0 && info->dlpi_tls_data != nullptr) {
            const auto begin = reinterpret_cast<uintptr_t>(info->dlpi_tls_data);
            static_cast<Range*>(data)->add(begin, begin + header.p_memsz);
        }
    }
    return 0;
}

// Runs before main, on the main thread: every module seen here was loaded at start, so its block
// is in the static area, which the C library allocates in one piece with the descriptor after it.
// The checker reads the process's memory map once for each region at every check, so the whole
// piece is handed over as one region.
__attribute__((constructor)) void registerMainThreadLocals() {
    Range range;
    dl_iterate_phdr(addStaticBlock, &range);
    // The C library publishes its descriptor's size for debuggers; without it, the descriptor is
    // left out and the suppressions still cover what it holds.
    const auto* descriptorSize =
        static_cast<const unsigned int*>(dlsym(RTLD_DEFAULT, "_thread_db_sizeof_pthread"));
    if (descriptorSize != nullptr && *descriptorSize > 0) {
        const auto descriptor = reinterpret_cast<uintptr_t>(pthread_self());
        range.add(descriptor, descriptor + *descriptorSize);
    }
    // A piece larger than this is not the one allocation described above: nothing is added.
    constexpr uintptr_t kLargestPiece = 1 << 20;
    if (range.end > range.begin && range.end - range.begin <= kLargestPiece)
        __lsan_register_root_region(reinterpret_cast<void*>(range.begin), range.end - range.begin);
}

} // namespace
#endif
