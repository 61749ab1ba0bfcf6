/*
 * Parses step notation into notes with start times and gates in seconds. Notes expands the
 * arrangement into bar names, splits the named patterns into steps and joins them into one flat
 * list, then walks that list once to start, hold and end notes. Pitch names go through NoteHz.
 * Tempo and meter are fixed at construction, and mismatched bar or step counts throw instead of
 * being padded or cut.
 */
#include "synth/Sequencer.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace synth {
namespace {

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::vector<std::string> Steps(const std::string& pattern) {
    std::vector<std::string> steps;
    // A space is not in this set, so "x . . o" is split into words while "x..o" is split into
    // characters; both give four steps. An empty pattern yields no steps and fails the grid check
    // in Notes.
    const bool symbolsOnly = pattern.find_first_not_of(".x_Xo|") == std::string::npos;
    if (!symbolsOnly) {
        for (auto& w : Words(pattern))
            if (w != "|") steps.push_back(w);
    } else {
        for (char c : pattern)
            if (c != '|') steps.emplace_back(1, c);
    }
    return steps;
}

std::vector<std::string> Arrangement(const std::string& text) {
    std::vector<std::string> bars;
    for (const auto& w : Words(text)) {
        const auto star = w.find('*');
        if (star == std::string::npos) {
            bars.push_back(w);
            continue;
        }
        const int count = std::stoi(w.substr(star + 1));
        // Tested before the cast to size_t, which would turn a negative count into a huge one.
        if (count < 1) throw std::runtime_error("arrangement: bad repeat \"" + w + "\"");
        bars.insert(bars.end(), static_cast<size_t>(count), w.substr(0, star));
    }
    return bars;
}

}  // namespace

Sequencer::Sequencer(double tempo, int beatsPerBar, int bars) : tempo_(tempo), beatsPerBar_(beatsPerBar), bars_(bars) {
    if (tempo <= 0.0 || beatsPerBar < 1 || bars < 1) throw std::runtime_error("tempo, beats_per_bar and bars must be positive");
}

double Sequencer::NoteHz(const std::string& name) {
    static const std::map<char, int> kPitchClass{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    const auto bad = [&] { return std::runtime_error("bad note \"" + name + "\""); };
    if (name.empty() || !kPitchClass.count(name[0])) throw bad();
    int semitone = kPitchClass.at(name[0]);
    size_t i = 1;
    if (i < name.size() && name[i] == '#') ++semitone, ++i;
    else if (i < name.size() && name[i] == 'b') --semitone, ++i;
    if (i >= name.size()) throw bad();
    size_t used = 0;
    int octave = 0;
    try {
        octave = std::stoi(name.substr(i), &used);
    } catch (const std::exception&) {
        throw bad();
    }
    // stoi stops at the first character it cannot use, so this rejects trailing text as in "A4x".
    if (i + used != name.size()) throw bad();
    // MIDI numbering, where A4 is 69. For "C#5" the semitone is 1, midi is 12 * 6 + 1 = 73, and
    // the result is 440 * 2^(4/12), about 554.37 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

std::vector<SequencedNote> Sequencer::Notes(const nlohmann::json& track) const {
    const int grid = track.value("grid", 16);
    const double gateFraction = track.value("gate", 0.9);
    if (grid < 1) throw std::runtime_error("track: grid must be positive");
    const auto& patterns = track.at("patterns");
    const auto bars = Arrangement(track.at("arrangement").get<std::string>());
    if (static_cast<int>(bars.size()) != bars_)
        throw std::runtime_error("arrangement has " + std::to_string(bars.size()) + " bars, the piece has " +
                                 std::to_string(bars_));

    std::vector<std::string> steps;
    for (const auto& name : bars) {
        if (name == "-") {
            steps.insert(steps.end(), static_cast<size_t>(grid), ".");
            continue;
        }
        if (!patterns.contains(name)) throw std::runtime_error("arrangement: no pattern \"" + name + "\"");
        auto bar = Steps(patterns.at(name).get<std::string>());
        if (static_cast<int>(bar.size()) != grid)
            throw std::runtime_error("pattern \"" + name + "\" has " + std::to_string(bar.size()) + " steps, grid is " +
                                     std::to_string(grid));
        steps.insert(steps.end(), bar.begin(), bar.end());
    }

    const double stepSeconds = BarSeconds() / grid;
    std::vector<SequencedNote> notes;
    std::vector<int> lengths;
    bool open = false;
    for (size_t s = 0; s < steps.size(); ++s) {
        const std::string& step = steps[s];
        // Bars are already joined, so a hold can cross a bar line. After a rest or at the very
        // start, open is false and the hold is just silence; the check also keeps lengths.back()
        // off an empty vector.
        if (step == "_") {
            if (open) ++lengths.back();
            continue;
        }
        open = false;
        if (step == ".") continue;
        SequencedNote note;
        note.at = static_cast<double>(s) * stepSeconds;
        if (step == "x") note.velocity = 1.0;
        else if (step == "X") note.velocity = 1.3;
        else if (step == "o") note.velocity = 0.5;
        else {
            std::string part;
            std::istringstream chord(step);
            while (std::getline(chord, part, '+')) note.freqs.push_back(NoteHz(part));
        }
        notes.push_back(note);
        lengths.push_back(1);
        open = true;
    }
    // Gates wait until the holds are counted. At 120 BPM, four beats per bar and grid 16, a step
    // lasts 0.125 s, so "x__" gets 3 * 0.125 * 0.9 = 0.3375 s.
    for (size_t i = 0; i < notes.size(); ++i) notes[i].gate = lengths[i] * stepSeconds * gateFraction;
    return notes;
}

}  // namespace synth
