#include "engine/gui/GUIResources.h"

namespace Vel3D {

// Textures are not counted objects yet and frame animations do not exist
// yet: the slots stay empty and hold nothing.

void guiAddRef(Texture2D *) {}
void guiRelease(Texture2D *) {}
void guiAddRef(Texture2DAnimation *) {}
void guiRelease(Texture2DAnimation *) {}
Texture2DAnimation *guiCloneAnimation(const Texture2DAnimation *) { return nullptr; }
void guiUpdateAnimation(Texture2DAnimation *, double) {}
Texture2D *guiFindTexture(const std::wstring &) { return nullptr; }
Texture2DAnimation *guiFindAnimation(const std::wstring &) { return nullptr; }
void guiLoadTextureNode(const XMLNode &) {}

} // namespace Vel3D
