// The GL programs of the effect framework, kept by the device and shared by
// their source text (EffectPrograms.cpp).
//
// A program is linked once per vertex and fragment text; effects hold it
// through acquire/release. Programs nobody holds stay
// for a while (the last kIdlePrograms), so a reload links nothing again.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::internal {

// Where a program reads one parameter of the effect (in declaration order).
struct ProgramSlot {
    int location = -1;          // -1: the program does not use it
    int unit = -1;              // texture parameters: the sampler unit
    std::uint64_t uploaded = 0; // the version of the value GL holds
};

struct LinkedProgram {
    const std::string *key = nullptr; // its key in the cache
    unsigned program = 0;
    // The vertex stage calls fxClip: the enabled user clip planes apply.
    bool clips = false;
    std::vector<ProgramSlot> slots;
    int users = 0;
};

struct ProgramCache {
    static constexpr std::size_t kIdlePrograms = 64;

    // Keyed by the vertex text, a zero byte and the fragment text.
    std::map<std::string, std::unique_ptr<LinkedProgram>> programs;
    std::list<const std::string *> idle; // keys of programs nobody holds, oldest first

    LinkedProgram *acquire(const std::string &key);
    LinkedProgram *insert(const std::string &key, std::unique_ptr<LinkedProgram> program);
    void release(LinkedProgram *program);
    // Deletes every program (the GL names only when the context is current).
    void clear(bool deleteNames);
};

} // namespace platform::internal
