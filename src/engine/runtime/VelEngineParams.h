// The engine's parameter block: the device, sound, input and texture
// settings of "config.cfg" (node ENGINE_PARAMS) and the two init signals.
//
// Held by value in the engine object. The device and input settings keep the
// address of the engine's window. load reads the first child of each block
// name and leaves a record without its child as it was; save appends the
// four blocks in a fixed order. Both always return true.
#pragma once

#include "engine/core/input/DInputInitParams.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "engine/sound/SoundInitParams.h"
#include "signals/sigslot.h"

namespace Vel3D {

class AppWindow;
class XMLNode;

class VelEngineParams {
public:
    explicit VelEngineParams(AppWindow *window);
    VelEngineParams(const VelEngineParams &) = delete;
    VelEngineParams &operator=(const VelEngineParams &) = delete;

    // Emitted first by engine init; a slot may set the flag false.
    sigslot::signal1<bool &> beforeInit;
    // Emitted last by engine init with the overall result.
    sigslot::signal1<bool &> afterInit;

    D3DInitParams d3d;
    Vel3DNew::SoundInitParams sound;
    // Saving copies the key repeat the player set at run time into the record.
    mutable DInputInitParams input;
    TexInitParams textures;
    bool showVideo = true; // SHOW_VIDEO; nothing reads it

    // D3DINITPARAMS, SOUNDINITPARAMS, DINPUTINITPARAMS, TEXINITPARAMS.
    bool load(const XMLNode &engineParams);
    bool save(XMLNode &engineParams) const;
};

} // namespace Vel3D
