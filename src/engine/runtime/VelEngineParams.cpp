/*
 * Maps the engine's four settings records to child nodes of one XML node, leaving each record to
 * read and write its own block.
 */
#include "engine/runtime/VelEngineParams.h"

#include "engine/core/property/XMLNode.h"

namespace Vel3D {

VelEngineParams::VelEngineParams(AppWindow *window) : d3d(window), input(window) {}

bool VelEngineParams::load(const XMLNode &engineParams)
{
    if (const XMLNode *n = engineParams.getChild(L"D3DINITPARAMS"))
        d3d.load(*n);
    if (const XMLNode *n = engineParams.getChild(L"SOUNDINITPARAMS"))
        sound.load(*n);
    if (const XMLNode *n = engineParams.getChild(L"DINPUTINITPARAMS"))
        input.load(*n);
    if (const XMLNode *n = engineParams.getChild(L"TEXINITPARAMS"))
        textures.load(*n);
    return true;
}

bool VelEngineParams::save(XMLNode &engineParams) const
{
    // Nothing looks for a block already there, so saving twice into one node leaves two of each,
    // and load would take the older.
    d3d.save(*engineParams.addChild(new XMLNode(L"D3DINITPARAMS")));
    sound.save(*engineParams.addChild(new XMLNode(L"SOUNDINITPARAMS")));
    input.save(*engineParams.addChild(new XMLNode(L"DINPUTINITPARAMS")));
    textures.save(*engineParams.addChild(new XMLNode(L"TEXINITPARAMS")));
    return true;
}

} // namespace Vel3D
