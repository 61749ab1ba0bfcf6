#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace synth {

struct SequencedNote {
    double at = 0.0;            // seconds from the loop start
    double gate = 0.0;          // seconds
    std::vector<double> freqs;  // empty: the instrument's own pitch (drum hits)
    double velocity = 1.0;
};

// Turns a track's step patterns and bar arrangement into timed notes.
//
// A pattern is one bar of `grid` steps, one word each; a pattern of step symbols only may
// also be written one character per step ("x..o"). Steps: "." rest, "_" holds the previous
// note one more step, "x" hit, "X" accented hit, "o" soft hit, a note name ("A4", "C#5",
// "Bb3"), or a chord ("A3+C4+E4"). "|" is ignored and may separate beats. The arrangement
// names one pattern per bar ("-" for a silent bar, "name*4" repeats).
class Sequencer {
public:
    Sequencer(double tempo, int beatsPerBar, int bars);

    double BeatSeconds() const { return 60.0 / tempo_; }
    double BarSeconds() const { return BeatSeconds() * beatsPerBar_; }
    double LengthSeconds() const { return BarSeconds() * bars_; }
    int Beats() const { return beatsPerBar_ * bars_; }

    // Reads "grid", "gate" (fraction of the written length), "patterns" and "arrangement".
    std::vector<SequencedNote> Notes(const nlohmann::json& track) const;

    static double NoteHz(const std::string& name);

private:
    double tempo_;
    int beatsPerBar_;
    int bars_;
};

}  // namespace synth
