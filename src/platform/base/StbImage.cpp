// The decoder's and writer's implementation, alone in this file: on a
// damaged JPEG the decoder's bit reader can shift by more than 31 once the
// stream has run dry (harmless on our targets: the bits are garbage, every
// table index stays masked, and the picture is refused or decoded wrong), so
// sanitizing builds leave the shift check out here only.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "platform/base/StbImage.h"
