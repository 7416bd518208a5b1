#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace kvtest {

/// Runs a shell command (a whole program under test) and answers its exit status, or -1 when it did
/// not exit by itself.
///
/// In a sanitizer build the child gets the leak-checker settings of support/LeakCheck.h, through
/// a suppression file; a caller that sets LSAN_OPTIONS itself keeps its own.
int runChildCommand(const std::string& command);

/// A shell command run beside the test, as runChildCommand runs it, with its standard input and
/// output piped to the test (its standard error stays the test's): a test and a program that take
/// turns line by line. Reading waits for the program's line, which keeps the two in step with no
/// clock.
class ChildConversation {
public:
    explicit ChildConversation(const std::string& command);
    /// Ends the conversation (see finish) if the test did not.
    ~ChildConversation();
    ChildConversation(const ChildConversation&) = delete;
    ChildConversation& operator=(const ChildConversation&) = delete;

    bool started() const { return m_pid > 0; }
    /// The program's next line, without its newline; false once it closed its output.
    bool readLine(std::string& line);
    /// Sends a line (a newline is added); false when the program no longer reads.
    bool writeLine(const std::string& line);
    /// Closes the program's input and waits for it: its exit status, or -1 when it did not exit by
    /// itself (or never started).
    int finish();

private:
    pid_t m_pid = -1;
    std::FILE* m_input = nullptr;  // the program's standard input
    std::FILE* m_output = nullptr; // the program's standard output
    int m_status = -1;
};

} // namespace kvtest
