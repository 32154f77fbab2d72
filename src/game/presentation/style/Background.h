// A table background: a named set of pictures, one of which lies under the
// table.
//
// Reference-counted render object; the style manager holds one reference per
// list entry and one for the current background, and the card table queues
// the current one first, with key 0, in a pass that draws backgrounds. It is
// read from the root node of a background file (NAME and the texture
// resources). Which of its textures it shows, and drawing them, is the
// graphics side's (BackgroundPictures, supplied by game/presentation/table);
// a background without pictures draws nothing. The pictures are the
// textures whose name contains "BACKGROUND" (case-sensitive), in the order
// the file lists them.
#pragma once

#include "engine/core/property/XMLNode.h"
#include "game/presentation/style/RenderObjekt.h"

#include <memory>
#include <string>
#include <vector>

namespace Vel3D {
class BaseTexture;
} // namespace Vel3D

namespace Solitaire {

class BackgroundPictures {
public:
    virtual ~BackgroundPictures() = default;
    // Makes another of the pictures current at random (the old one is
    // suspended); nothing when there is none.
    virtual void pickRandom() = 0;
    // The current picture; null without one.
    virtual Vel3D::BaseTexture *getTexture() const = 0;
    // How many pictures there are.
    virtual std::size_t count() const = 0;
    // Suspends or resumes the current picture.
    virtual void setResumed(bool resumed) = 0;
    // Draws the current picture over the whole of the context's view,
    // opaque; nothing without a picture or a drawer.
    virtual void render(const RenderContext &context) = 0;
};

class Background : public RenderObjekt {
public:
    explicit Background(const std::wstring &name) : RenderObjekt(name) {}
    // NAME, then load.
    explicit Background(const Vel3D::XMLNode &node);
    ~Background() override;
    Background(const Background &) = delete;
    Background &operator=(const Background &) = delete;

    // Keeps the node (its textures are read by whoever gives the pictures)
    // and reports keys it does not know.
    void load(const Vel3D::XMLNode &node) override;
    const Vel3D::XMLNode &getNode() const { return m_node; }
    // The background file it was read from (empty for one made otherwise).
    std::wstring fileName;
    // Whether a texture name marks a picture of a background.
    static bool isPictureName(const std::wstring &textureName);

    void setPictures(std::unique_ptr<BackgroundPictures> pictures);
    BackgroundPictures *getPictures() const { return m_pictures.get(); }
    // A new random picture becomes current.
    void pickRandomTexture();
    // The current picture; null without pictures.
    Vel3D::BaseTexture *getTexture() const;

    // Queued with key 0: under everything the table draws.
    void addToRenderList(RenderList &list) override;
    // Empty: a background is never picked.
    TableBounds getBounds() override { return {}; }
    // The current picture over the context's whole view.
    void render(const RenderContext &context) override;

private:
    Vel3D::XMLNode m_node;
    std::unique_ptr<BackgroundPictures> m_pictures;
};

} // namespace Solitaire
