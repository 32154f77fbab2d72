// The engine tests' own settings object for the user-globals hook: it keeps
// the block API_PARAMS it was given and writes the same block back, so the
// config and start-up tests see the hook's part of "config.cfg" go round
// without the game's settings object.
#pragma once

#include "engine/core/property/XMLNode.h"
#include "engine/runtime/UserGlobals.h"

namespace runtimetest {

class StandInGlobals : public Vel3D::UserGlobals {
public:
    bool load(const Vel3D::XMLNode &apiParams) override
    {
        block = apiParams;
        return true;
    }
    bool save(Vel3D::XMLNode &apiParams) override
    {
        for (const Vel3D::XMLAttribute *attribute : block.getAttributes())
            apiParams.addAttribute(new Vel3D::XMLAttribute(*attribute));
        for (const Vel3D::XMLNode *child : block.getChildren())
            apiParams.addChild(new Vel3D::XMLNode(*child));
        return true;
    }

    Vel3D::XMLNode block{L"API_PARAMS"};
};

} // namespace runtimetest
