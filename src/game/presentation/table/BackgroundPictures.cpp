/*
 * Loads the pictures of a table background, keeps one of them current and draws it stretched under
 * the table. loadBackgroundFile parses the file and passes the root to loadBackground, which fills
 * a TextureBackgroundPictures and hands it to the new background. The list and m_current hold
 * separate references, so the current picture can outlive the list it came from. pickRandom moves
 * m_current, and render sends it to drawBackgroundPicture, which takes the drawer and the view
 * from the context.
 */
#include "game/presentation/table/BackgroundPictures.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/math/Random.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/RenderContext.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "platform/gl/Direct3D.h"

#include <memory>

namespace Solitaire {

TextureBackgroundPictures::~TextureBackgroundPictures()
{
    // m_current carries a reference of its own besides the one in m_textures, so the shown picture
    // is released twice here.
    if (m_current)
        m_current->release();
    for (Vel3D::Texture2D *texture : m_textures)
        texture->release();
}

void TextureBackgroundPictures::load(const Vel3D::XMLNode &node)
{
    auto textures = std::make_unique<Vel3D::TextureManager>();
    textures->loadTextures(node, Vel3D::TextureSizeLimits(1u, 0xFFFFFFFFu, true, true));
    for (Vel3D::Texture2D *texture : m_textures)
        texture->release();
    m_textures.clear();
    // The texture manager is local and goes at the end of load, so each picture kept needs its own
    // reference taken here.
    for (Vel3D::Texture2D *texture : textures->findTexturesByNamePart(L"BACKGROUND")) {
        texture->addRef();
        m_textures.push_back(texture);
    }
    pickRandom();
}

void TextureBackgroundPictures::pickRandom()
{
    if (m_textures.empty())
        return;
    // randomUInt reaches its top value only when the generator draws 1, so
    // over 0 to the count the last picture would never show (with two takes
    // of a felt, only the first); one past it gives each the same chance.
    const unsigned count = static_cast<unsigned>(m_textures.size());
    unsigned index = Vel3D::randomUInt(0u, count + 1);
    if (index >= count)
        index = count - 1;
    Vel3D::Texture2D *next = m_textures[index];
    // The new reference is taken before the old one is dropped, so picking the current picture
    // again never lets it go in between.
    next->addRef();
    if (m_current) {
        // After a fresh load m_current may hold the last reference to an old picture, so it is
        // suspended before the release.
        if (m_current != next)
            m_current->setSuspended(true);
        m_current->release();
    }
    // The picture comes up when it is first drawn: of the backgrounds only
    // the one the table shows needs its picture decoded.
    m_current = next;
}

Vel3D::BaseTexture *TextureBackgroundPictures::getTexture() const { return m_current; }

void TextureBackgroundPictures::render(const RenderContext &context) { drawBackgroundPicture(m_current, context); }

void TextureBackgroundPictures::setResumed(bool resumed)
{
    // Resumed, the picture comes up when it is next drawn.
    if (m_current && !resumed)
        m_current->setSuspended(true);
}

Background *loadBackground(const Vel3D::XMLNode &root)
{
    auto *background = new Background(root);
    auto pictures = std::make_unique<TextureBackgroundPictures>();
    pictures->load(root);
    background->setPictures(std::move(pictures));
    return background;
}

Background *loadBackgroundFile(const std::wstring &fileName)
{
    Vel3D::XMLNode root;
    if (Vel3D::parseXMLNode(root, fileName, Vel3D::XML_SOURCE_FILE))
        return loadBackground(root);
    Vel3D::reportDataWarning(Vel3D::DataPlace{fileName, 0, {}},
                             L"the background file cannot be read; the background has no pictures");
    auto *background = new Background(Vel3D::XMLNode());
    background->setName(Vel3D::intToText(static_cast<std::int32_t>(background->getID())));
    return background;
}

void installPictureReaders()
{
    StyleManager::setKartensetReader(&loadKartensetFile);
    StyleManager::setBackgroundReader(&loadBackgroundFile);
}

void drawBackgroundPicture(Vel3D::BaseTexture *picture, const RenderContext &context)
{
    auto *texture = dynamic_cast<Vel3D::Texture2D *>(picture);
    if (!texture || !context.sprite)
        return;
    const std::uint32_t tw = texture->getWidth(), th = texture->getHeight();
    const Vel3D::FRect &view = context.view;
    const float w = view.right - view.left, h = view.bottom - view.top;
    // The comparisons are negated so that a NaN extent is turned away along with zero and negative
    // ones.
    if (tw == 0 || th == 0 || !(w > 0.0f) || !(h > 0.0f))
        return;
    const platform::RECT source{0, 0, static_cast<std::int32_t>(tw), static_cast<std::int32_t>(th)};
    // Each axis has its own factor, so the proportions may change: a 2048 x 1024 picture in a 1024
    // x 768 view is scaled by 0.5 and 0.75.
    const D3DXVECTOR2 scaling(w / static_cast<float>(tw), h / static_cast<float>(th));
    const D3DXVECTOR2 translation(view.left, view.top);
    context.sprite->DrawSprite2D(texture->getD3DTexture(), &source, &scaling, nullptr, nullptr, &translation,
                                 0xFFFFFFFFu);
}

} // namespace Solitaire
