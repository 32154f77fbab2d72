// How much of a story file is read at most: generous for any story a person
// writes, small enough that a damaged file cannot exhaust memory. What lies
// beyond a limit is reported and left out.
#pragma once

#include <cstddef>

namespace Solitaire {

inline constexpr std::size_t kMaxStoryParts = 4096;
inline constexpr std::size_t kMaxStoryTemplates = 4096;
inline constexpr std::size_t kMaxStoryResourceFiles = 256;
inline constexpr std::size_t kMaxStorySteps = 1024;
inline constexpr std::size_t kMaxStoryChanges = 1024; // element changes of one step
inline constexpr std::size_t kMaxStoryElements = 1024; // elements of one part
inline constexpr std::size_t kMaxStoryEntries = 256;  // positions, texture rectangles, colours of one element
inline constexpr std::size_t kMaxStoryLayers = 64;
inline constexpr std::size_t kMaxStoryTimelineKeys = 256;
inline constexpr std::size_t kMaxStoryNames = 1024; // unlock names, cue names, achievement amounts

} // namespace Solitaire
