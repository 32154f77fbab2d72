// The application's hook object: the game's settings block API_PARAMS of
// "config.cfg" and its steps around engine init.
//
// The engine owns the instance handed to Vel3DEngine::setUserGlobals and
// deletes it in its destructor. Every hook answers true in this base.
#pragma once

namespace Vel3D {

class VelEngineParams;
class XMLNode;

class UserGlobals {
public:
    virtual ~UserGlobals() = default;
    // Reads the node API_PARAMS of "config.cfg".
    virtual bool load(const XMLNode & /*apiParams*/) { return true; }
    // Fills the node API_PARAMS.
    virtual bool save(XMLNode & /*apiParams*/) { return true; }
    // Engine init, after the before-init signal; false fails the init.
    virtual bool beforeInit(VelEngineParams & /*params*/) { return true; }
    // Engine init, before the after-init signal, when the device steps succeeded.
    virtual bool afterInit(VelEngineParams & /*params*/) { return true; }
};

} // namespace Vel3D
