#include "engine/sound/OALSound.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <memory>

namespace Vel3DNew {

namespace {

std::unique_ptr<OALSound> &instanceSlot()
{
    static std::unique_ptr<OALSound> instance;
    return instance;
}

} // namespace

bool SoundInitParams::load(const Vel3D::XMLNode &node)
{
    Vel3D::readBool(node, L"INIT_3D", INIT_3D);
    return true;
}

bool SoundInitParams::save(Vel3D::XMLNode &node) const
{
    node.addAttribute(new Vel3D::XMLAttribute(L"INIT_3D", INIT_3D));
    return true;
}

OALSound &OALSound::getInstance()
{
    std::unique_ptr<OALSound> &slot = instanceSlot();
    if (!slot)
        slot.reset(new OALSound());
    return *slot;
}

void OALSound::destroyInstance() { instanceSlot().reset(); }

OALSound::~OALSound()
{
    if (m_context) {
        if (alcGetCurrentContext() == static_cast<ALCcontext *>(m_context))
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext *>(m_context));
    }
    if (m_device)
        alcCloseDevice(static_cast<ALCdevice *>(m_device));
}

bool OALSound::init(const SoundInitParams & /*settings*/)
{
    if (m_context)
        return true;
    if (m_simulateMissing)
        return false;
    if (!m_device)
        m_device = alcOpenDevice(nullptr);
    if (!m_device)
        return false;
    m_context = alcCreateContext(static_cast<ALCdevice *>(m_device), nullptr);
    if (!m_context)
        return false;
    if (!alcMakeContextCurrent(static_cast<ALCcontext *>(m_context)))
        return false;
    return true;
}

} // namespace Vel3DNew
