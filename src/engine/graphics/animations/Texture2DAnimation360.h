// Angle animations: a frame animation that keeps one frame list per viewing
// angle and shows the list of the angle nearest to the one it is set to.
//
// The entries come from ANGLE children (frames of loaded textures) and from
// LOAD_PARAMS series of numbered picture files that the animation loads
// itself (those textures belong to no manager; the frames hold them). The
// file-name pattern is checked (formatNumberedFileName), names go through
// the data-name checks, and one animation tries at most kMaxAngleFiles
// files, makes at most kMaxAngleEntries entries from one series and keeps
// at most kMaxAngleFrames frames in all its entries together.
//
// In every other respect (speed, flags, position, drawing) it is the plain
// frame animation; setAngle replaces its frame list by a copy of the chosen
// entry's frames and leaves position, speed and flags alone.
#pragma once

#include "engine/graphics/animations/Texture2DAnimation.h"

namespace Vel3D {

inline constexpr std::size_t kMaxAngleFiles = 4096;
inline constexpr std::size_t kMaxAngleEntries = 3600;
inline constexpr std::size_t kMaxAngleFrames = 100000;

class Texture2DAnimation360 : public Texture2DAnimation {
public:
    struct AngleEntry {
        std::vector<AnimationFrame> frames;
        float angle = 0.0f;
    };

    // The keys of the plain animation, then ANGLE children, LOAD_PARAMS
    // children, the ANGLE attribute and DESIRED_SIZE again.
    explicit Texture2DAnimation360(const XMLNode &node);
    ~Texture2DAnimation360() override;

    // A copy with its own entries, showing the same angle.
    Texture2DAnimation *clone() override;

    // Normalises the angle into [0, 360) and takes the frames of the entry
    // with the smallest plain difference (the first one on a tie).
    void setAngle(float angle);
    float getAngle() const { return m_angle; }
    const std::vector<AngleEntry> &getEntries() const { return m_entries; }
    // The entry chosen last, or null.
    const AngleEntry *getCurrentEntry() const;

protected:
    Texture2DAnimation360(const Texture2DAnimation360 &other);

private:
    void readAngle(const XMLNode &node);
    void readSeries(const XMLNode &node);
    // Appends a frame unless the entry or all entries together are full.
    bool appendFrame(AngleEntry &entry, const AnimationFrame &frame);

    std::vector<AngleEntry> m_entries;
    float m_angle = 0.0f;
    std::ptrdiff_t m_current = -1;
    std::size_t m_filesTried = 0;
    std::size_t m_entryFrames = 0;
};

} // namespace Vel3D
