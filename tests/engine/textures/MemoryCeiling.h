#pragma once

// Runs code in a child process under a memory ceiling, so that a decoder asking for the memory a
// forged header declares fails its test at once instead of taking a gigabyte (and tens of seconds
// under the sanitizers) before the data is found missing.
//
// The child ends the moment one allocation asks for more than the ceiling, before any of it is
// written: in the sanitizer build through the allocator's hook (which runs once the block is taken,
// as address space only), in the plain build through the test program's own malloc, which hands
// every call on to the C library's. The plain build also limits the child's address space to what
// it held plus the ceiling, so that many smaller blocks cannot take more either; that limit cannot
// serve the sanitizer build, whose shadow memory reserves terabytes of address space.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace fixtures {

struct CeilingRun {
    /// The body returned, in the child, within the ceiling.
    bool finished = false;
    /// What the body returned.
    std::string answer;
    /// Otherwise, how the child ended: the size of the allocation over the ceiling, an exception
    /// that left the body, a signal.
    std::string failure;
};

/// What a body says of what it did: `answer`, then each of the log lines it caught on a line of its
/// own.
std::string withLogLines(std::string answer, const std::vector<std::string>& lines);

/// Runs `body` in a forked child where no allocation may exceed `ceiling` bytes.
CeilingRun runUnderMemoryCeiling(size_t ceiling, const std::function<std::string()>& body);

/// Whether runWithAllocationsFailingOver can run here: the plain build's malloc can answer null,
/// the sanitizers' allocator hook only watches blocks already taken.
bool allocationsCanBeMadeToFail();

/// Runs `body` in a forked child where every allocation over `ceiling` bytes fails (malloc answers
/// null, new throws), as it would where the memory is not there; smaller ones are not limited.
CeilingRun runWithAllocationsFailingOver(size_t ceiling, const std::function<std::string()>& body);

} // namespace fixtures
