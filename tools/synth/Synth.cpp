// jetstride-synth RECIPE.json OUT.wav: renders a sound recipe to a 16-bit 44.1 kHz WAV.

#include "synth/Renderer.h"
#include "synth/WavWriter.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <fstream>
#include <iostream>

// Exits with 2 for a wrong argument count and 1 for an exception while reading, rendering or
// writing, with the message on stderr.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: jetstride-synth RECIPE.json OUT.wav\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error("cannot open recipe");
        const auto recipe = nlohmann::json::parse(in);
        const synth::Renderer renderer(recipe);
        // Render finishes before Write is entered, so a rendering error leaves an existing output
        // file untouched.
        synth::WavWriter::Write(argv[2], renderer.Render(), synth::Renderer::kSampleRate);
    } catch (const std::exception& e) {
        std::cerr << "jetstride-synth: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
