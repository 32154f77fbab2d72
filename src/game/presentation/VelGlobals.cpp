/*
 * Reads and writes the API parameter block, passes its volumes to the sound system and the music
 * player, and draws stretched nine-part frames from one texture. Loading fills the members that
 * saving writes back, and the SOLITAIRE element is carried between the two as an uninterpreted
 * copy. A volume change, loaded or set, goes out through applyVolumes. The frame texture comes
 * from afterInit or setFrameTexture, and drawFrame draws nothing until there is one. It splits the
 * target into nine rectangles and has drawFrameLayer paint them three times.
 */
#include "game/presentation/VelGlobals.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/runtime/VelEngineParams.h"

#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/sound/MediaPlayer.h"
#include "engine/sound/OALSound.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

using Vel3D::XMLAttribute;
using Vel3D::XMLNode;

namespace {

// What reaches the sound system of a stored volume.
float usable(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 100.0f); }

} // namespace

// The player belongs to this object and is closed before it is deleted.
VelGlobals::~VelGlobals()
{
    if (m_musicPlayer) {
        m_musicPlayer->close();
        delete m_musicPlayer;
        m_musicPlayer = nullptr;
    }
}

namespace {

// What the block holds that this object does not read is reported (the
// SOLITAIRE element's inside is the style manager's).
void reportUnknownKeys(const XMLNode &apiParams)
{
    // The names accepted here must match the ones load reads: a key added there but not here would
    // be read and still reported as unknown.
    for (const XMLAttribute *attribute : apiParams.getAttributes())
        if (attribute->getName() != L"MOUSE_CURSOR" && attribute->getName() != L"LANGUAGE")
            Vel3D::reportDataWarning(apiParams.getPlace(attribute->getLine()), L"unknown attribute " + attribute->getName());
    for (const XMLNode *child : apiParams.getChildren()) {
        if (child->getName() == L"VOLUME") {
            for (const XMLAttribute *attribute : child->getAttributes())
                if (attribute->getName() != L"SOUNDVOLUME" && attribute->getName() != L"MUSICVOLUME")
                    Vel3D::reportDataWarning(child->getPlace(attribute->getLine()),
                                             L"unknown attribute " + attribute->getName());
        } else if (child->getName() != L"SOLITAIRE") {
            Vel3D::reportDataWarning(child->getPlace(), L"unknown element " + child->getName());
        }
    }
}

} // namespace

bool VelGlobals::load(const XMLNode &apiParams)
{
    // Unknown keys only produce warnings; loading goes on and still returns true.
    reportUnknownKeys(apiParams);
    if (const XMLNode *volume = apiParams.getChild(L"VOLUME")) {
        Vel3D::readFloat(*volume, L"SOUNDVOLUME", m_soundVolume);
        Vel3D::readFloat(*volume, L"MUSICVOLUME", m_musicVolume);
        // The values just read are not limited in the members. applyVolumes limits them on the way
        // out, while the setters limit them before storing.
        applyVolumes();
    }
    Vel3D::readInt(apiParams, L"MOUSE_CURSOR", m_mouseCursor);
    Vel3D::readText(apiParams, L"LANGUAGE", m_language);
    if (const XMLNode *solitaire = apiParams.getChild(L"SOLITAIRE")) {
        // Without a SOLITAIRE element the block held from before stays, so a later save still
        // writes it.
        m_solitaire.clear();
        m_solitaire = *solitaire;
    }
    return true;
}

// Adds its elements and attributes without looking for existing ones, so it expects a node that
// does not hold them yet.
bool VelGlobals::save(XMLNode &apiParams)
{
    XMLNode *volume = apiParams.addChild(new XMLNode(L"VOLUME"));
    volume->addAttribute(new XMLAttribute(L"SOUNDVOLUME", m_soundVolume));
    volume->addAttribute(new XMLAttribute(L"MUSICVOLUME", m_musicVolume));
    apiParams.addAttribute(new XMLAttribute(L"MOUSE_CURSOR", m_mouseCursor));
    if (!m_language.empty())
        apiParams.addAttribute(new XMLAttribute(L"LANGUAGE", m_language));
    XMLNode *solitaire = apiParams.addChild(new XMLNode(m_solitaire));
    // The copy is named explicitly because m_solitaire may never have been loaded, and load looks
    // the element up by this name.
    solitaire->setName(L"SOLITAIRE");
    return true;
}

bool VelGlobals::beforeInit(Vel3D::VelEngineParams &params)
{
    params.sound.INIT_3D = false;
    return true;
}

// Needs the texture manager of the graphics device, so it cannot do its work in beforeInit.
bool VelGlobals::afterInit(Vel3D::VelEngineParams & /*params*/)
{
    XMLNode file;
    Vel3D::parseXMLNode(file, L"Data\\Menu\\rects.tex");
    Vel3D::TextureManager *textures = Vel3D::D3DInterface::getInstance().getTextureManager();
    textures->loadTextures(file, Vel3D::TextureSizeLimits(1, 0xFFFFFFFFu, true, true));
    m_frameTexture = textures->getTexture(L"RECTS");
    return true;
}

void VelGlobals::setMusicVolume(const float &volume)
{
    m_musicVolume = usable(volume);
    applyVolumes();
}

void VelGlobals::setSoundVolume(const float &volume)
{
    m_soundVolume = usable(volume);
    applyVolumes();
}

// Maps 0 to 100 onto -10000 to 0 along a tenth-root curve: 100 gives 0, 50 gives -669 (0.5 to the
// power 0.1 is about 0.933) and 0 gives -10000. Limiting the input first keeps a negative base or
// NaN out of the power and the conversion to long.
long VelGlobals::musicPlayerVolume(float volume)
{
    return static_cast<long>(std::pow(usable(volume) / 100.0f, 0.1f) * 10000.0f - 10000.0f);
}

void VelGlobals::applyVolumes()
{
    const float music = usable(m_musicVolume), sound = usable(m_soundVolume);
    // The sound system keeps the volumes for a definition it reads later and
    // sets the variables that definition names for them; the variables of
    // these names are set as well, should the definition name others.
    Vel3DNew::OALSound &system = Vel3DNew::OALSound::getInstance();
    system.setMusicVolume(music);
    system.setSoundVolume(sound);
    if (Vel3DNew::IGlobalSoundVariable *variable = system.getGlobalVariable(L"MusicVolume"))
        variable->setValue(music);
    if (Vel3DNew::IGlobalSoundVariable *variable = system.getGlobalVariable(L"SoundVolume"))
        variable->setValue(sound);
    if (m_musicPlayer)
        m_musicPlayer->setVolume(musicPlayerVolume(music));
}

void VelGlobals::setFrameTexture(Vel3D::Texture2D *texture) { m_frameTexture = texture; }

// The third colour and column come before the second in the parameter list, but the second layer
// is painted before the third.
void VelGlobals::drawFrame(const platform::RECT &rect, int corner, platform::D3DCOLOR firstColour,
                           platform::D3DCOLOR thirdColour, platform::D3DCOLOR secondColour, int row, int firstColumn,
                           int thirdColumn, int secondColumn)
{
    if (!m_frameTexture)
        return;
    // Sorting the edges lets a rectangle with swapped sides work and keeps both half sizes from
    // going negative.
    const int left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
    const int top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
    const int halfWidth = (right - left) / 2, halfHeight = (bottom - top) / 2;
    int c = corner;
    // Opposite corners must not overlap. In a 100 x 60 rectangle a corner of 40 becomes 30, giving
    // row edges 0, 30, 30, 60; the middle row has no height and is skipped when drawn.
    if (c >= halfWidth || c >= halfHeight)
        c = std::min(halfWidth, halfHeight);
    // A negative corner becomes 0, which leaves only the centre cell, covering the whole
    // rectangle.
    c = std::max(c, 0);
    const int xs[4] = {left, left + c, right - c, right};
    const int ys[4] = {top, top + c, bottom - c, bottom};
    std::array<platform::RECT, 9> targets{};
    // Cells run row by row. For 100 x 60 at the origin with corner 16, i = 5 is column 2 of row 1:
    // from (84, 16) to (100, 44).
    for (int i = 0; i < 9; ++i)
        targets[static_cast<std::size_t>(i)] = platform::RECT{xs[i % 3], ys[i / 3], xs[i % 3 + 1], ys[i / 3 + 1]};
    drawFrameLayer(targets, firstColour, row, firstColumn);
    // Each layer has its own group of three columns in the texture, hence the offsets 0, 3 and 6.
    drawFrameLayer(targets, secondColour, row, secondColumn + 3);
    drawFrameLayer(targets, thirdColour, row, thirdColumn + 6);
}

void VelGlobals::drawFrameLayer(const std::array<platform::RECT, 9> &targets, platform::D3DCOLOR colour, int row,
                                int column)
{
    Vel3D::BaseSprite *sprite = Vel3D::GUISystem::currentSprite();
    // Layers can be drawn only while the GUI system has a current sprite.
    if (!sprite)
        return;
    for (std::size_t i = 0; i < 9; ++i) {
        const platform::RECT &cell = m_frameCells[i];
        // Frame variants lie 100 apart in the texture, so column 4 and row 2 move each source cell
        // 400 right and 200 down.
        m_shiftedCells[i] = platform::RECT{cell.left + 100 * column, cell.top + 100 * row,
                                           cell.right + 100 * column, cell.bottom + 100 * row};
        const platform::RECT &t = targets[i];
        if (t.right <= t.left || t.bottom <= t.top)
            continue;
        sprite->drawTextureInRect(m_frameTexture, &m_shiftedCells[i], Vel3D::FRect(t), Vel3D::SDP_SCALE,
                                  Vel3D::SDP_SCALE, colour);
    }
}

} // namespace Solitaire
