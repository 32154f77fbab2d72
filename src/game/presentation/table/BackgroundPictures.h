// The pictures of table backgrounds as textures, backgrounds read from their
// files with them, and drawing the current one under the table.
//
// TextureBackgroundPictures holds one reference to each picture (the
// textures of a background file whose name contains "BACKGROUND", in the
// order the file's texture manager lists them) and shows one, picked at
// random; the background that owns it keeps it as long as itself. Nothing
// here fails: a file that cannot be read gives a background without
// pictures, named by its id, and says so; a background without pictures
// draws nothing.
#pragma once

#include "game/presentation/style/Background.h"

#include <string>
#include <vector>

namespace Vel3D {
class Texture2D;
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class TextureBackgroundPictures : public BackgroundPictures {
public:
    TextureBackgroundPictures() = default;
    ~TextureBackgroundPictures() override;
    TextureBackgroundPictures(const TextureBackgroundPictures &) = delete;
    TextureBackgroundPictures &operator=(const TextureBackgroundPictures &) = delete;

    // Reads the node's textures through a texture manager of its own, keeps
    // the pictures among them and picks one.
    void load(const Vel3D::XMLNode &node);

    void pickRandom() override;
    Vel3D::BaseTexture *getTexture() const override;
    std::size_t count() const override { return m_textures.size(); }
    void setResumed(bool resumed) override;
    void render(const RenderContext &context) override;

private:
    std::vector<Vel3D::Texture2D *> m_textures;
    Vel3D::Texture2D *m_current = nullptr;
};

// A background read from the root node of a background file, with its
// pictures.
Background *loadBackground(const Vel3D::XMLNode &root);
// The same from a file (DEFAULT search order).
Background *loadBackgroundFile(const std::wstring &fileName);

// Has the style manager read card sets and backgrounds with their pictures.
void installPictureReaders();

// Draws a background's picture stretched over the whole of the context's
// view, opaque; nothing without a picture that is a 2D texture, a drawer or
// a view of some size.
void drawBackgroundPicture(Vel3D::BaseTexture *picture, const RenderContext &context);

} // namespace Solitaire
