/*
 * Turns "@NAME#K+N:REST" cues into concrete option values once their notification has been posted
 * K times. add validates and stores each cue. notePost counts every post by name and returns the
 * options it releases, with the frame written out. pending lists the cues that were never met.
 */
#include "DriverCues.h"

#include <cstdio>
#include <cstdlib>

namespace kvdriver {

bool Cues::add(const std::string& option, const std::string& value) {
    Cue cue;
    // The searches chain: without '#', both plus and colon stay npos. "@E#2+30:x" gives hash 2,
    // plus 4 and colon 7.
    const size_t hash = value.find('#');
    const size_t plus = hash == std::string::npos ? hash : value.find('+', hash);
    const size_t colon = plus == std::string::npos ? plus : value.find(':', plus);
    // hash < 2 rejects an empty NAME such as "@#1+5:x".
    if (value.size() < 2 || value[0] != '@' || colon == std::string::npos || hash < 2) {
        std::fprintf(stderr, "kelvos_driver: a cue is written @NAME#K+N:..., not %s %s\n", option.c_str(),
                     value.c_str());
        return false;
    }
    cue.notification = value.substr(1, hash - 1);
    const std::string count = value.substr(hash + 1, plus - hash - 1);
    const std::string frames = value.substr(plus + 1, colon - plus - 1);
    cue.count = std::atoi(count.c_str());
    cue.frames = std::atoi(frames.c_str());
    // The round trip through to_string rejects forms atoi would accept, such as "02", "3x" or
    // "+3".
    if (cue.count < 1 || cue.frames < 1 || count != std::to_string(cue.count) ||
        frames != std::to_string(cue.frames)) {
        std::fprintf(stderr, "kelvos_driver: a cue needs K >= 1 and N >= 1: %s %s\n", option.c_str(),
                     value.c_str());
        return false;
    }
    cue.option = option;
    // REST keeps its leading ':', so appending it to the frame yields "430:...".
    cue.rest = value.substr(colon);
    m_cues.push_back(cue);
    return true;
}

std::vector<std::pair<std::string, std::string>> Cues::notePost(const std::string& name, int frame) {
    std::vector<std::pair<std::string, std::string>> released;
    // Posts are counted for every name, whether or not any cue waits on it.
    const int posts = ++m_posts[name];
    for (Cue& cue : m_cues) {
        // A cue fires only on exactly its K-th post and at most once; several cues may fire on the
        // same post.
        if (cue.released || cue.notification != name || cue.count != posts) continue;
        cue.released = true;
        released.emplace_back(cue.option, std::to_string(frame + cue.frames) + cue.rest);
    }
    return released;
}

std::string Cues::pending() const {
    std::string lines;
    for (const Cue& cue : m_cues)
        if (!cue.released)
            lines += "cue never met: " + cue.option + " @" + cue.notification + "#" +
                     std::to_string(cue.count) + "+" + std::to_string(cue.frames) + cue.rest + "\n";
    return lines;
}

} // namespace kvdriver
