#include "MemoryCeiling.h"

#include "support/LeakCheck.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>

#ifdef KV_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// Set only in the child: the ceiling, and where to say that it was passed.
std::atomic<size_t> g_ceiling{0};
int g_reportFd = -1;

constexpr int kOverCeiling = 3;
constexpr int kEscaped = 4;

// Says which allocation passed the ceiling and ends the child. Called from inside the allocator,
// so it writes with the system call alone and formats its number by hand.
[[noreturn]] void overCeiling(size_t size) {
    char text[96] = "an allocation of ";
    size_t at = std::strlen(text);
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = char('0' + size % 10);
        size /= 10;
    } while (size != 0);
    while (count > 0)
        text[at++] = digits[--count];
    const char tail[] = " bytes, over the ceiling";
    std::memcpy(text + at, tail, sizeof tail - 1);
    at += sizeof tail - 1;
    [[maybe_unused]] const ssize_t written = write(g_reportFd, text, at);
    _exit(kOverCeiling);
}

// Set in a child of runWithAllocationsFailingOver: a request over the ceiling fails instead.
std::atomic<bool> g_failOverCeiling{false};

// False when the request is to fail.
bool checkRequest(size_t size) {
    const size_t ceiling = g_ceiling.load(std::memory_order_relaxed);
    if (ceiling == 0 || size <= ceiling) return true;
    if (g_failOverCeiling.load(std::memory_order_relaxed)) return false;
    overCeiling(size);
}

#ifdef KV_TEST_ASAN
void mallocHook(const volatile void*, size_t size) {
    // The block is taken already: here a request over the ceiling always ends the child.
    checkRequest(size);
}
void freeHook(const volatile void*) {}

void armCeiling() {
    __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook);
}
#else
// The address space the process holds, from the kernel's own count.
size_t addressSpace() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) return size_t(std::strtoull(line.c_str() + 7, nullptr, 10)) * 1024;
    }
    return 0;
}

void armCeiling() {
    // Where requests over the ceiling fail, smaller ones must not fail for want of address space.
    if (g_failOverCeiling.load()) return;
    const size_t held = addressSpace();
    if (held == 0) return;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = held + g_ceiling.load();
    setrlimit(RLIMIT_AS, &limit);
}
#endif

} // namespace

#ifndef KV_TEST_ASAN
// The test program's own allocation functions: each checks its request against the ceiling, which
// is off but in a child of runUnderMemoryCeiling, and hands the call on to the C library's, so that
// every block stays the C library's own (its free, memalign and the rest need no stand-in).
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);

void* malloc(size_t size) noexcept {
    if (!checkRequest(size)) return nullptr;
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
    size_t bytes = 0;
    if (!__builtin_mul_overflow(count, size, &bytes) && !checkRequest(bytes)) return nullptr;
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) noexcept {
    if (!checkRequest(size)) return nullptr;
    return __libc_realloc(pointer, size);
}
}
#endif

namespace fixtures {

namespace {

CeilingRun runInChild(size_t ceiling, bool failOverCeiling, const std::function<std::string()>& body) {
    CeilingRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        run.failure = "no pipe to the child";
        return run;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        run.failure = "no child";
        return run;
    }
    if (child == 0) {
        close(pipeFds[0]);
        g_reportFd = pipeFds[1];
        g_failOverCeiling = failOverCeiling;
        g_ceiling = ceiling;
        armCeiling();
        int status = 0;
        std::string answer;
        try {
            answer = body();
        } catch (const std::exception& exception) {
            answer = std::string("an exception left the code: ") + exception.what();
            status = kEscaped;
        } catch (...) {
            answer = "an exception left the code";
            status = kEscaped;
        }
        g_ceiling = 0;
        for (size_t at = 0; at < answer.size();) {
            const ssize_t written = write(pipeFds[1], answer.data() + at, answer.size() - at);
            if (written <= 0) break;
            at += size_t(written);
        }
        // No destructors, exit handlers or leak check of the parent's objects in the child.
        _exit(status);
    }
    close(pipeFds[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) break;
        said.append(buffer, size_t(got));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run.finished = true;
        run.answer = said;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kOverCeiling) {
        run.failure = said + " of " + std::to_string(ceiling) + " bytes";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kEscaped) {
        run.failure = said;
    } else if (WIFSIGNALED(status)) {
        run.failure = "the child ended by signal " + std::to_string(WTERMSIG(status)) + " (" + said + ")";
    } else {
        run.failure = "the child ended with status " + std::to_string(WEXITSTATUS(status));
    }
    return run;
}

} // namespace

std::string withLogLines(std::string answer, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        answer += "\n" + line;
    return answer;
}

CeilingRun runUnderMemoryCeiling(size_t ceiling, const std::function<std::string()>& body) {
    return runInChild(ceiling, false, body);
}

#ifndef KV_TEST_ASAN
bool allocationsCanBeMadeToFail() {
    return true;
}

CeilingRun runWithAllocationsFailingOver(size_t ceiling, const std::function<std::string()>& body) {
    return runInChild(ceiling, true, body);
}
#else
bool allocationsCanBeMadeToFail() {
    return false;
}

CeilingRun runWithAllocationsFailingOver(size_t, const std::function<std::string()>&) {
    CeilingRun run;
    run.failure = "the sanitizers' allocator cannot be made to fail a request";
    return run;
}
#endif

} // namespace fixtures
