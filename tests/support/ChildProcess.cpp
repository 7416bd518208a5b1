/*
 * Runs programs under test through /bin/sh, either to completion for an exit status or as a
 * conversation over two pipes. Both paths put leakCheckEnvironment before the command, so a
 * sanitizer build hands the child its leak-checker settings. A conversation is set up by the
 * constructor, alternates writeLine and readLine, and ends in finish, which the destructor also
 * calls. finish closes the input first so the child sees end of file, then drains its output and
 * reaps it.
 */
#include "support/ChildProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/LeakCheck.h"
#include "support/TestFiles.h"

namespace kvtest {

namespace {

#ifdef KV_TEST_ASAN
std::string leakCheckEnvironment() {
    if (std::getenv("LSAN_OPTIONS") != nullptr) return "";
    // The file is written once per process and its path reused; a failed write caches the empty
    // path, so every later call adds nothing.
    static const std::string file = [] {
        const std::string path = makeTempFolder("lsan") + "/thread-local.supp";
        return writeTextFile(path, kThreadLocalBlocks) ? path : std::string();
    }();
    if (file.empty()) return "";
    return std::string("export LSAN_OPTIONS='") + kLeakCheckOptions + ":suppressions=" + file + "'; ";
}
#else
std::string leakCheckEnvironment() {
    return "";
}
#endif

} // namespace

int runChildCommand(const std::string& command) {
    const int status = std::system((leakCheckEnvironment() + command).c_str());
    // system answers -1 when no shell could be run; a child ended by a signal is not WIFEXITED and
    // also gives -1.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildConversation::ChildConversation(const std::string& command) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0) return;
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    // Built before fork, so the child only rearranges descriptors and execs.
    const std::string shell = leakCheckEnvironment() + command;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        execl("/bin/sh", "sh", "-c", shell.c_str(), static_cast<char*>(nullptr));
        // Reached only when exec failed; 127 is the shell's status for a command that could not
        // run.
        _exit(127);
    }
    // Without closing fromChild[1] here, readLine would never see end of file after the child
    // exits.
    close(toChild[0]);
    close(fromChild[1]);
    if (m_pid < 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return;
    }
    m_input = fdopen(toChild[1], "w");
    m_output = fdopen(fromChild[0], "r");
}

ChildConversation::~ChildConversation() {
    finish();
}

bool ChildConversation::readLine(std::string& line) {
    line.clear();
    if (m_output == nullptr) return false;
    for (int c = std::fgetc(m_output); c != EOF; c = std::fgetc(m_output)) {
        if (c == '\n') return true;
        line.push_back(static_cast<char>(c));
    }
    // A last line without a newline still counts; an empty tail at end of file gives false.
    return !line.empty();
}

bool ChildConversation::writeLine(const std::string& line) {
    if (m_input == nullptr) return false;
    // A program that has ended would end the test with SIGPIPE.
    struct sigaction ignore = {};
    struct sigaction kept = {};
    ignore.sa_handler = SIG_IGN;
    // The previous disposition is kept and restored just after, so the test's own SIGPIPE handling
    // is left as found.
    sigaction(SIGPIPE, &ignore, &kept);
    const bool written = std::fprintf(m_input, "%s\n", line.c_str()) >= 0 && std::fflush(m_input) == 0;
    sigaction(SIGPIPE, &kept, nullptr);
    return written;
}

int ChildConversation::finish() {
    if (m_input != nullptr) std::fclose(m_input);
    m_input = nullptr;
    if (m_output != nullptr) {
        // What the program still says is read to its end, so that it never blocks on a full pipe.
        for (int c = std::fgetc(m_output); c != EOF; c = std::fgetc(m_output)) {
        }
        std::fclose(m_output);
        m_output = nullptr;
    }
    if (m_pid > 0) {
        int status = 0;
        pid_t waited = waitpid(m_pid, &status, 0);
        while (waited < 0 && errno == EINTR)
            waited = waitpid(m_pid, &status, 0);
        m_status = waited == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // With m_pid reset, later calls, the destructor's included, return the stored status
        // without waiting again.
        m_pid = -1;
    }
    return m_status;
}

} // namespace kvtest
