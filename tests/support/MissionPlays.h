#pragma once

// Scripted plays of M01a for kelvos_driver under seed 1: the whole-program tests of the missions and
// of the screens that follow them run the same plays through this one place.
//
// A play's frames are counted from the first frame of play (kM01aPlayStart), so whatever comes
// before the first turn (loading, an opening dialogue tapped through with kM01aOpening) shifts every
// play at once: add the opening's taps to kM01aOpening and its length to kM01aPlayStart.
//
//     run(kvtest::m01aPlay(kvtest::kM01aVictory, 260) + " --trace trace.txt" +
//         shot(kvtest::m01aFrame(770), "puff.png"));

#include <string>
#include <vector>

namespace kvtest {

/// What leads from the mission's start to its first turn: the opening dialogue starts on frame
/// 154 (1.5 s into the mission) and Steev's light box on the controls follows it; the driver taps
/// every dialogue through (--tap-dialogues: a tap every ten frames, on a light dialogue's box),
/// the opening's picture and three text boxes end on frame 230 and the light box's three pages on
/// frame 260 (a dialogue's start ends the cooldown of the one before, so the first page is tapped
/// at once). The same taps take the help dialogues a new profile hears during a play (the heal
/// of the second kelvo as her first turn starts, the pearls of the first knock-out) off the
/// screen within a few dozen frames.
inline const std::string kM01aOpening = " --tap-dialogues";
/// The frame the plays count from: the first kelvo's turn takes input from 20 frames after the
/// light box's end (the 0.3 s in which the mission still refuses touches); the plays were made
/// when that was frame 300 and keep it, so they start 20 frames later than they could.
constexpr int kM01aPlayStart = 300;

/// A driver event ("drag-pawn:-140:0", "skip-turn", ...) on a frame counted from the play's start.
struct PlayEvent {
    int frame;
    const char* event;
};
using Play = std::vector<PlayEvent>;

/// The driver frame of a play's frame.
inline int m01aFrame(int playFrame) {
    return kM01aPlayStart + playFrame;
}

/// Driver arguments that play `play` in M01a with seed 1: the opening, the play's events, and
/// `framesAfter` frames after its last event before the window closes.
inline std::string m01aPlay(const Play& play, int framesAfter) {
    std::string arguments = "--mission M01a --seed 1" + kM01aOpening;
    int last = 0;
    for (const PlayEvent& event : play) {
        arguments += " --event " + std::to_string(m01aFrame(event.frame)) + ":" + event.event;
        if (event.frame > last) last = event.frame;
    }
    return arguments + " --frames " + std::to_string(m01aFrame(last + framesAfter));
}

// Both crabs are given one hit point, so each falls to the first hit: the first kelvo waits, the
// second one crosses to the lower crab in five launches (the shorter third one brings the fifth in
// at speed) and knocks it out; the upper crab answers, hitting her; then the first kelvo waits
// again and she knocks the upper crab out from where she lies. Knock-outs: play frames 711 and
// 953; the victory with the second one's removal, near frame 1047.
inline const Play kM01aVictory = {
    {0, "set-life:enemy:0:1"}, {0, "set-life:enemy:1:1"}, {1, "drag-pawn:-140:0"},
    {101, "skip-turn"},        {201, "drag-pawn:-140:0"}, {321, "drag-pawn:-94:0"},
    {441, "drag-pawn:-140:0"}, {561, "drag-pawn:-140:0"}, {681, "drag-pawn:-140:0"},
    {801, "skip-turn"},        {921, "skip-turn"},        {941, "drag-pawn:46:131"}};

// Each kelvo in turn is flung at the whirlpool hole until it falls in: the first on its fourth
// launch, the second on her second. The defeat comes with the second one's removal, near frame 602.
inline const Play kM01aDefeat = {{1, "drag-pawn:-140:7"},    {101, "drag-pawn:-140:0"},
                                 {201, "drag-pawn:-140:0"},  {301, "drag-pawn:-140:0"},
                                 {401, "drag-pawn:-131:49"}, {501, "drag-pawn:-131:49"}};

} // namespace kvtest
