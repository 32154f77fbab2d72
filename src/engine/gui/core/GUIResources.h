// What the GUI's records ask of textures and frame animations: counted
// references, copies of animations, their update, and the lookups by name
// through the texture managers. Null is accepted everywhere and does
// nothing (lookups of unknown names give null).
#pragma once

#include <string>

namespace Vel3D {

class Texture2D;
class Texture2DAnimation;
class XMLNode;

void guiAddRef(Texture2D *texture);
void guiRelease(Texture2D *texture);
void guiAddRef(Texture2DAnimation *animation);
void guiRelease(Texture2DAnimation *animation);
// A new copy with a count of 1 (null for null).
Texture2DAnimation *guiCloneAnimation(Texture2DAnimation *animation);
void guiUpdateAnimation(Texture2DAnimation *animation, double step);

// The texture of that name in the device interface's texture manager.
Texture2D *guiFindTexture(const std::wstring &name);
// The animation of that name in the global animation list.
Texture2DAnimation *guiFindAnimation(const std::wstring &name);
// A texture resource node loaded into the device interface's texture
// manager without size limits.
void guiLoadTextureNode(const XMLNode &node);

} // namespace Vel3D
