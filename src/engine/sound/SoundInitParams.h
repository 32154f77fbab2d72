// The sound settings: the element SOUNDINITPARAMS inside ENGINE_PARAMS of
// "config.cfg". Its one key, INIT_3D (true at construction), travels from the
// file to the file; the sound system sets up device, context and listener
// the same way whatever it says.
#pragma once

namespace Vel3D {
class XMLNode;
}

namespace Vel3DNew {

struct SoundInitParams {
    bool INIT_3D = true;

    // INIT_3D when present (non-zero is true), else the value stays; true.
    bool load(const Vel3D::XMLNode &element);
    // Appends INIT_3D; true.
    bool save(Vel3D::XMLNode &element) const;
};

} // namespace Vel3DNew
