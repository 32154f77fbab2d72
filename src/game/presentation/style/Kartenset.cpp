#include "game/presentation/style/Kartenset.h"

#include "engine/core/text/NumberText.h"

namespace Solitaire {

Vel3D::BaseTexture *Kartenset::getTexture(const std::wstring &key) const
{
    auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second;
}

std::wstring Kartenset::faceKey(int suit, int rank)
{
    return L"FACE_" + Vel3D::intToText(suit) + L"_" + Vel3D::intToText(rank);
}

std::wstring Kartenset::extraKey(int rank) { return L"EXTRA_" + Vel3D::intToText(rank); }

Vel3D::BaseTexture *Kartenset::getFaceTexture(int suit, int rank) const { return getTexture(faceKey(suit, rank)); }

Vel3D::BaseTexture *Kartenset::getExtraTexture(int rank) const { return getTexture(extraKey(rank)); }

void Kartenset::setTexture(const std::wstring &key, Vel3D::BaseTexture *texture) { m_textures[key] = texture; }

std::wstring Kartenset::getEmitterName(const std::wstring &key) const
{
    auto it = m_emitters.find(key);
    if (it != m_emitters.end())
        return it->second;
    if (key == L"TIP_EMITTER")
        return L"TIPP_EMITTER";
    return key;
}

void Kartenset::setEmitterName(const std::wstring &key, const std::wstring &emitter) { m_emitters[key] = emitter; }

} // namespace Solitaire
