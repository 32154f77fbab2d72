// What a camera writes into a camera file.
#include "engine/graphics/cameras/Camera.h"

#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"

namespace Vel3D {

namespace {

// Indexed by the CK_ key codes, so the order must follow theirs. The same names label the keys and
// the speeds in the file, and a code added without a name would leave a null pointer here.
const wchar_t *const kKeyNames[CK_COUNT] = {L"FORWARD", L"BACKWARD", L"LEFT",     L"RIGHT",
                                            L"UP",      L"DOWN",     L"ROT_X_M",  L"ROT_X_P",
                                            L"ROT_Y_M", L"ROT_Y_P",  L"ROT_Z_M",  L"ROT_Z_P"};

// Angles that scale with the aspect are written as the angle at 4 : 3.
constexpr double kFileAspect = 4.0 / 3.0;

const wchar_t *calcTypeName(std::int32_t type)
{
    switch (type) {
    case FDCT_ZBUFFER: return L"ZBUFFER";
    case FDCT_OTHER: return L"OTHER";
    default: return L"FDCT_NULL";
    }
}

} // namespace

// The range check makes any other number give an empty string, not a read outside the table.
const wchar_t *cameraKeyName(int key) { return key >= 0 && key < CK_COUNT ? kKeyNames[key] : L""; }

// Writes the part common to all cameras. The derived cameras call it first and then append their
// TYPE and vectors to the same node, so their entries follow these.
void Camera::save(XMLNode &node)
{
    NamedObject::save(node);
    node.addAttribute(new XMLAttribute(L"FOV", m_fov.angleAt(kFileAspect)));
    // Both limits share one attribute, minimum first, separated by a space. They use the same 4 :
    // 3 conversion as FOV, which keeps the three values comparable.
    node.addAttribute(new XMLAttribute(L"FOV_EXTREMA", doubleToText(m_fovMin.angleAt(kFileAspect)) + L" " +
                                                           doubleToText(m_fovMax.angleAt(kFileAspect))));
    node.addAttribute(new XMLAttribute(L"ZNEAR", m_near));
    node.addAttribute(new XMLAttribute(L"ZFAR", m_far));
    node.addAttribute(new XMLAttribute(L"USER_STRING", m_userString));
    node.addAttribute(new XMLAttribute(L"USER_ID", static_cast<unsigned>(m_userId)));

    // Holds settings only. The current focal distance and its target are left out, because they
    // are running state that update and computeFocalDistance produce.
    XMLNode *focal = node.addChild(new XMLNode(L"FOCAL_PARAMS"));
    focal->addAttribute(new XMLAttribute(L"FOCAL_SAMPLES", static_cast<unsigned>(m_focus.samples)));
    focal->addAttribute(new XMLAttribute(L"FOCAL_RINGS", static_cast<unsigned>(m_focus.rings)));
    focal->addAttribute(new XMLAttribute(L"FOCAL_WINKEL", m_focus.winkel));
    focal->addAttribute(new XMLAttribute(L"FOCAL_CHANGE_SPEED", m_focus.changeSpeed));
    focal->addAttribute(new XMLAttribute(L"FOCAL_LENGTH_MIN", m_focus.lengthMin));
    focal->addAttribute(new XMLAttribute(L"FOCAL_LENGTH_MAX", m_focus.lengthMax));
    focal->addAttribute(new XMLAttribute(L"CALC_FOCAL_LENGTH", m_focus.calcFocalLength));
    focal->addAttribute(new XMLAttribute(L"CALC_FOCAL_DIST", m_focus.calcFocalDist));
    focal->addAttribute(new XMLAttribute(L"CALC_TYPE", calcTypeName(m_focus.calcType)));

    XMLNode *keys = node.addChild(new XMLNode(L"KEYS"));
    keys->addAttribute(new XMLAttribute(L"DISABLE_KEYS", m_keysDisabled));
    // Keys are written as the active layout's text for them, so the same binding can read
    // differently under another layout. Without an active layout the node holds nothing but
    // DISABLE_KEYS.
    if (const TastaturLayout *layout = TastaturLayoutManager::getInstance().getActiveLayout())
        for (int i = 0; i < CK_COUNT; ++i)
            keys->addAttribute(new XMLAttribute(kKeyNames[i], layout->getKeyString(m_keys[i])));

    // The speeds reuse the attribute names of the keys, so they need a node of their own to stay
    // distinct. They don't depend on a layout and are written in any case.
    XMLNode *speeds = node.addChild(new XMLNode(L"SPEED_KEYS"));
    for (int i = 0; i < CK_COUNT; ++i)
        speeds->addAttribute(new XMLAttribute(kKeyNames[i], m_keySpeeds[i]));
}

} // namespace Vel3D
