// The keys each element of a tutorial file may carry, and the check that
// reports every other attribute or child once as "file:line: element: what".
#pragma once

#include <initializer_list>
#include <string>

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

inline const TutorialKeys kExtendedTutorialKeys{{L"NAME", L"START_PAGE"},
                                                {L"EXTENDED_TUTORIALPAGE", L"STOP_CANCEL_TUTORIALS"}};
inline const TutorialKeys kExtendedTutorialPageKeys{
    {L"NAME", L"SHOW_TIMER", L"CLEAR_CARDS", L"CLEAR_STAPEL", L"END_ON_NF", L"CLEAR_CARDS_POST",
     L"CLEAR_STAPEL_POST", L"END_ON_NF_FAIL", L"STRIP_VORLAGE"},
    {L"CARD_TO_ADD", L"STAPEL_TO_ADD", L"CARD_TO_REMOVE", L"STAPEL_TO_REMOVE", L"CARD_TO_ADD_POST",
     L"STAPEL_TO_ADD_POST", L"CARD_TO_REMOVE_POST", L"STAPEL_TO_REMOVE_POST", L"DO_NOT_CLICK_BUTTONS", L"NEXT",
     L"NEXT_FAIL", L"NEXT_GUI", L"TUTORIAL_PAGE"}};
inline const TutorialKeys kExtendedNextKeys{{L"KARTE", L"NEXT"}, {}};
inline const TutorialKeys kExtendedNextGuiKeys{{L"GUI", L"NEXT"}, {}};
inline const TutorialKeys kExtendedEntryKeys{
    {L"PAGE_VORLAGE", L"TEXT_ID", L"PFEIL_VORLAGE_START", L"PFEIL_VORLAGE_END"}, {L"PFEIL_KO", L"GUI"}};

// The attribute's value; empty when the element lacks it.
std::wstring tutorialAttribute(const Vel3D::XMLNode &node, const wchar_t *key);

// One data warning per attribute or child the keys do not name.
void warnUnknownTutorialKeys(const Vel3D::XMLNode &node, const TutorialKeys &keys);

} // namespace Solitaire
