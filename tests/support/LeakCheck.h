#pragma once

// Leak-checker settings shared by the test programs and the whole-program runs they start.
//
// On this platform's C library the leak checker's scan of another module's dynamic thread-local
// block can read a garbage range and crash at exit (seen after the world map is shown twice in
// one run, and once at the end of a scene test that draws). The checker therefore skips
// thread-local storage; blocks that the C library, glib and SDL keep only there would then look
// leaked, so they are suppressed by name, and our own leaks are still reported.

#if defined(__SANITIZE_ADDRESS__)
#define KV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_TEST_ASAN 1
#endif
#endif

namespace kvtest {

/// The leak checker's options: thread-local storage is not scanned.
inline constexpr const char* kLeakCheckOptions = "use_tls=0:print_suppressions=0";

/// One suppression a line: the libraries that hold blocks only in thread-local storage, and the
/// D-Bus library, whose connection SDL's X11 driver opens (a program on a real X server) and which
/// keeps its buffer where the checker does not find it.
inline constexpr const char* kThreadLocalBlocks = "leak:libglib-2.0.so\n"
                                                  "leak:libdbus-1.so\n"
                                                  "leak:libSDL2-2.0.so\n"
                                                  "leak:_dl_map_object_deps\n"
                                                  "leak:add_to_global_resize\n"
                                                  "leak:_dlerror_run\n"
                                                  "leak:_dl_exception_create\n";

} // namespace kvtest
