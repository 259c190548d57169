#pragma once
// GLSL of every program, written to the subset that compiles both as desktop GLSL 3.30 and as
// GLSL ES 3.00; the version line and the keyword defines are put in front at load.
#include <string>
#include <string_view>

namespace platform {

struct ShaderSources {
    struct Pair {
        std::string vertex;
        std::string fragment;
    };
    /// Bodies for a catalogue shader ("Standard", "Car/Body", ...) or an internal program
    /// ("Hidden/Shadow", "Hidden/Interface", "Hidden/Compose"); empty when unknown.
    static Pair Get(std::string_view name);
    /// The first lines of every stage: version, defines and shared declarations.
    static std::string Header(bool gles, std::string_view defines);
};

}  // namespace platform
