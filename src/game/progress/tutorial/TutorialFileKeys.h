// The keys each element of a tutorial file may carry, and the check that
// reports every other attribute or child once as "file:line: element: what".
#pragma once

#include <initializer_list>

namespace Vel3D {
class XMLNode;
}

namespace Solitaire {

struct TutorialKeys {
    std::initializer_list<const wchar_t *> attributes;
    std::initializer_list<const wchar_t *> children;
};

inline const TutorialKeys kTutorialFileRootKeys{{L"TUTORIAL_MENU"},
                                                {L"NEXT_ON_CLICK", L"USER_TUTORIAL", L"USER_COORDS"}};
inline const TutorialKeys kUserCoordsKeys{{L"STRIP", L"PAGE", L"POINT"}, {}};
inline const TutorialKeys kUserTutorialKeys{{L"NAME", L"STRIP"}, {L"TUTORIAL_PAGE"}};
inline const TutorialKeys kUserTutorialPageKeys{
    {L"NAME", L"STAPEL_TYP", L"PFEIL_VORLAGE_START", L"PFEIL_VORLAGE_GOAL", L"USE_MODE", L"PAGE"}, {L"TEXT"}};
inline const TutorialKeys kUserTutorialTextKeys{{L"TEXT_ID", L"USE_MODE"}, {L"TEXT_PART"}};
inline const TutorialKeys kUserTutorialTextPartKeys{{L"TEXT_ID", L"TEXT"}, {}};

// One data warning per attribute or child the keys do not name.
void warnUnknownTutorialKeys(const Vel3D::XMLNode &node, const TutorialKeys &keys);

} // namespace Solitaire
