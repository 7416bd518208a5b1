#pragma once

#include <string>

namespace kvtest {

/// Runs a shell command (a whole program under test) and answers its exit status, or -1 when it did
/// not exit by itself.
///
/// In a sanitizer build the child gets the leak-checker settings of support/LeakCheck.h, through
/// a suppression file; a caller that sets LSAN_OPTIONS itself keeps its own.
int runChildCommand(const std::string& command);

} // namespace kvtest
