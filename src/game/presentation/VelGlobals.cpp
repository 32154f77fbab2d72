#include "game/presentation/VelGlobals.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/runtime/VelEngineParams.h"

#include <algorithm>

namespace Solitaire {

using Vel3D::XMLAttribute;
using Vel3D::XMLNode;

bool VelGlobals::load(const XMLNode &apiParams)
{
    if (const XMLNode *volume = apiParams.getChild(L"VOLUME")) {
        Vel3D::readFloat(*volume, L"SOUNDVOLUME", m_soundVolume);
        Vel3D::readFloat(*volume, L"MUSICVOLUME", m_musicVolume);
    }
    Vel3D::readInt(apiParams, L"MOUSE_CURSOR", m_mouseCursor);
    Vel3D::readText(apiParams, L"LANGUAGE", m_language);
    if (const XMLNode *solitaire = apiParams.getChild(L"SOLITAIRE")) {
        m_solitaire.clear();
        m_solitaire = *solitaire;
    }
    return true;
}

bool VelGlobals::save(XMLNode &apiParams)
{
    XMLNode *volume = apiParams.addChild(new XMLNode(L"VOLUME"));
    volume->addAttribute(new XMLAttribute(L"SOUNDVOLUME", m_soundVolume));
    volume->addAttribute(new XMLAttribute(L"MUSICVOLUME", m_musicVolume));
    apiParams.addAttribute(new XMLAttribute(L"MOUSE_CURSOR", m_mouseCursor));
    if (!m_language.empty())
        apiParams.addAttribute(new XMLAttribute(L"LANGUAGE", m_language));
    XMLNode *solitaire = apiParams.addChild(new XMLNode(m_solitaire));
    solitaire->setName(L"SOLITAIRE");
    return true;
}

bool VelGlobals::beforeInit(Vel3D::VelEngineParams &params)
{
    params.sound.INIT_3D = false;
    return true;
}

bool VelGlobals::afterInit(Vel3D::VelEngineParams & /*params*/)
{
    XMLNode file;
    Vel3D::parseXMLNode(file, L"Data\\Menu\\rects.tex");
    Vel3D::TextureManager *textures = Vel3D::D3DInterface::getInstance().getTextureManager();
    textures->loadTextures(file, Vel3D::TextureSizeLimits(1, 0xFFFFFFFFu, true, true));
    m_frameTexture = textures->getTexture(L"RECTS");
    for (int i = 0; i < 9; ++i) {
        const int left = (i % 3) * 30, top = (i / 3) * 30;
        m_frameCells[static_cast<std::size_t>(i)] = platform::RECT{left, top, left + 30, top + 30};
    }
    return true;
}

void VelGlobals::setMusicVolume(const float &volume) { m_musicVolume = std::clamp(volume, 0.0f, 100.0f); }

void VelGlobals::setSoundVolume(const float &volume) { m_soundVolume = std::clamp(volume, 0.0f, 100.0f); }

} // namespace Solitaire
