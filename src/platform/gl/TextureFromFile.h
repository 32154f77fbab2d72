// A texture filled from an image file that keeps no processor copy: for a
// picture its owner can read from its file again, which would let the copy
// go at once (Direct3DTexture::dropProcessorCopy).
#pragma once

#include "platform/gl/Direct3DTexture.h"

namespace platform {

// As D3DXCreateTextureFromFileInMemoryEx with D3DPOOL_MANAGED, but on a live
// device the picture goes from the file to the device without a processor
// copy, and the texture is left as dropProcessorCopy leaves one. Without a
// device, and for DXT formats, the texture keeps its copy as there.
bool createTextureFromFileWithoutCopy(Direct3DDevice *device, const void *data, std::size_t size,
                                      std::uint32_t width, std::uint32_t height, std::uint32_t mipLevels, DWORD usage,
                                      D3DFORMAT format, std::uint32_t filter, D3DCOLOR colorKey,
                                      D3DXIMAGE_INFO *sourceInfo, Direct3DTexture **texture);

} // namespace platform
