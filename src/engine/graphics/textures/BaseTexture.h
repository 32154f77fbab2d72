// The base of all textures: a named, reference-counted picture whose device
// texture may be dropped at any time (suspension) and is rebuilt from its
// source by the next access that needs it.
//
// Ownership: the creator holds the first reference; every holder (texture
// manager, a part's parent link, copies, sprites) adds one and releases it.
// Holders keep the texture object, never its device texture across frames.
//
// Suspension: suspend() frees the device texture (2D textures; volume and
// cube textures keep theirs) when CAN_SUPEND is on; a resume rebuilds it by
// the source kind (node, part, empty, file) and steps the engine's clock
// twice. With AUTO_SUPEND on the texture listens to the once-a-second
// maintenance signal and suspends itself when its last use lies more than
// AUTO_SUPEND_TIME milliseconds back on the texture clock.
//
// Device loss: only textures of the default pool listen to the device; they
// drop their device texture on deviceLost and rebuild it on deviceReset.
//
// Nothing here throws; loads report failure by false and leave the texture
// without a device texture.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/core/property/PackedXMLNode.h"
#include "engine/core/property/XMLNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Direct3DBaseTexture;
class Direct3DCubeTexture;
class Direct3DTexture;
class Direct3DVolumeTexture;
} // namespace platform

namespace Vel3D {

// How a texture was last built, and so how it is rebuilt.
enum class TextureSource { None, Node, Part, Empty, File };

class BaseTexture : public NamedObject {
public:
    BaseTexture();
    // Copies the switches, file name, source and filter data (see the
    // texture classes for what else); device connections are not copied.
    BaseTexture(const BaseTexture &other);
    BaseTexture &operator=(const BaseTexture &) = delete;
    ~BaseTexture() override;

    sigslot::signal1<BaseTexture *> deviceLost;
    sigslot::signal1<BaseTexture *> deviceRestored;
    // Emitted after a suspend and a resume while the notify switch is on.
    sigslot::signal1<BaseTexture &> suspended;
    sigslot::signal1<BaseTexture &> resumed;

    // NAME, AUTO_SUPEND, CAN_SUPEND, AUTO_SUPEND_TIME; then the automatic
    // suspension is switched as AUTO_SUPEND says.
    void load(const XMLNode &node) override;
    // A new copy; a replacement device texture of the right kind takes the
    // place of the shared one.
    virtual BaseTexture *clone(platform::Direct3DBaseTexture *replacement) const = 0;
    virtual void onDeviceLost() {}
    virtual void onDeviceReset() {}
    virtual platform::Direct3DBaseTexture *getBaseInterface() = 0;
    virtual platform::Direct3DCubeTexture *getCubeInterface() = 0;
    virtual platform::Direct3DVolumeTexture *getVolumeInterface() = 0;
    virtual platform::Direct3DTexture *getTextureInterface() = 0;
    virtual void onSuspend() {}
    virtual void onResume() {}

    // The name other parts of the engine use for getBaseInterface.
    platform::Direct3DBaseTexture *getD3DBaseTexture() { return getBaseInterface(); }

    // true: suspend; false: resume when suspended.
    void setSuspended(const bool &on);
    void suspend();
    // A time other than 0xFFFFFFFF becomes AUTO_SUPEND_TIME; the texture
    // listens to the maintenance signal exactly while the switch is on.
    void setAutoSuspend(const bool &on, const unsigned &time);
    // The maintenance slot.
    void checkAutoSuspend();

    const std::wstring &getFileName() const { return m_fileName; }
    bool isSuspended() const { return m_suspended; }
    bool canSuspend() const { return m_canSuspend; }
    void setCanSuspend(bool on) { m_canSuspend = on; }
    bool isAutoSuspend() const { return m_autoSuspend; }
    std::uint32_t getAutoSuspendTime() const { return m_autoSuspendTime; }
    std::uint32_t getLastUse() const { return m_lastUse; }
    bool isLoaded() const { return m_loaded; }
    bool isRestoring() const { return m_restoring; }
    bool isLost() const { return m_lost; }
    TextureSource getSourceKind() const { return m_source; }
    // A copy of the node the texture was last loaded from (kinds node and
    // part); kept packed, since every texture keeps one for its rebuilds.
    XMLNode getSourceNode() const { return m_sourceNode.unpack(); }
    bool getNotify() const { return m_notify; }
    void setNotify(bool on) { m_notify = on; }
    bool getFilterDefault() const { return m_filterDefault; }
    const std::vector<std::wstring> &getApplyFilter() const { return m_applyFilter; }
    const std::vector<std::wstring> &getDontApplyFilter() const { return m_dontApplyFilter; }
    // FILTER_DEFAULT and the names of APPLY_FILTER and DONT_APPLY_FILTER.
    void loadFilterLists(const XMLNode &node);

protected:
    // Clears the suspended flag, rebuilds (onResume) and tells.
    void resume();
    // Last use := the texture clock.
    void stamp();
    void clearFilterLists();
    // Listens to the device's deviceLost and deviceReset (once).
    void connectDevice();
    void disconnectDevice();
    // The pool rule after a load or creation (see the texture classes).
    void applyPoolRule(std::uint32_t pool, std::uint32_t usage, bool renderTargetRule, bool connect);
    // Steps the engine's clock twice (after a rebuild).
    static void stepTimer();

    bool m_notify = false;
    bool m_suspended;
    bool m_canSuspend = true;
    bool m_autoSuspend = false;
    std::uint32_t m_autoSuspendTime;
    std::uint32_t m_lastUse;
    std::wstring m_fileName;
    bool m_loaded = false;
    bool m_restoring = false;
    TextureSource m_source = TextureSource::None;
    PackedXMLNode m_sourceNode;
    bool m_filterDefault = true;
    std::vector<std::wstring> m_applyFilter;
    std::vector<std::wstring> m_dontApplyFilter;
    bool m_lost = false;
};

} // namespace Vel3D
