// The three enumerations of the sound definition's mixers and curves, with
// their name tables.
//
// A text from the file is parsed leniently: a name of the enumeration gives
// its value; any other text is read as a decimal number (a text without one
// reads as 0) and taken when it is a value of the enumeration. Any other
// number gives the value of the name that sorts last: NONE for
// InterpolType, VOLUME for MixerControl, SET for MixerOperation. Nothing
// fails and nothing is logged.
#pragma once

#include "engine/core/object/EnumNameTable.h"

#include <string>

namespace Vel3DNew {

// How the curve segment that starts at a control point is evaluated.
VEL3D_ENUM_NAMES(InterpolType, NONE, LINEAR, LINEAR_PLUS, CATMULL, CATMULL_PLUS)
// What a mixer control's output acts on.
VEL3D_ENUM_NAMES(MixerControl, VOLUME, PITCH)
// How a mixer control's output combines with its target.
VEL3D_ENUM_NAMES(MixerOperation, DEFAULT, ADD, MULTIPLY, MINIMIZE, MAXIMIZE, SET)

InterpolType parseInterpolType(const std::wstring &text);
MixerControl parseControls(const std::wstring &text);
MixerOperation parseOperation(const std::wstring &text);

// Whether the text is a name of the table or the decimal text of one of its
// values: false when parsing it falls back.
bool isUnderstood(const Vel3D::EnumNameTable &table, const std::wstring &text);

} // namespace Vel3DNew
