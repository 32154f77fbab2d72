/*
 * Forwards picture choice and drawing to the BackgroundPictures it owns; until setPictures
 * supplies them, it draws nothing and has no texture. Loading just checks names and stores the
 * node, from which the pictures can be built later.
 */
#include "game/presentation/style/Background.h"

#include "engine/core/property/PropertyRead.h"
#include "game/presentation/style/RenderList.h"
#include "game/presentation/style/StyleRead.h"

namespace Solitaire {

Background::Background(const Vel3D::XMLNode &node) : RenderObjekt(node) { load(node); }

Background::~Background() = default;

void Background::load(const Vel3D::XMLNode &node)
{
    Vel3D::NamedObject::load(node);
    Vel3D::checkNames(node, {L"NAME"}, textureElementNames());
    m_node = node;
}

// The word may stand anywhere: "OLD_BACKGROUND_2" matches, "Background" does not.
bool Background::isPictureName(const std::wstring &textureName)
{
    return textureName.find(L"BACKGROUND") != std::wstring::npos;
}

// Ownership moves here and any earlier pictures are destroyed; null removes them.
void Background::setPictures(std::unique_ptr<BackgroundPictures> pictures) { m_pictures = std::move(pictures); }

void Background::pickRandomTexture()
{
    if (m_pictures)
        m_pictures->pickRandom();
}

Vel3D::BaseTexture *Background::getTexture() const { return m_pictures ? m_pictures->getTexture() : nullptr; }

void Background::addToRenderList(RenderList &list) { list.add(this, 0.0f); }

void Background::render(const RenderContext &context)
{
    if (m_pictures)
        m_pictures->render(context);
}

} // namespace Solitaire
