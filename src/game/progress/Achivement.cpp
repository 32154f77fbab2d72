/*
 * Keeps one counter and derives its medal from the goals on demand, so the medal itself is never
 * stored. The constructor reads the fixed definition, while load, save and reset deal with the
 * changing part, the value and the enabled state. Only setValue compares the medal before and
 * after and signals a difference.
 */
#include "game/progress/Achivement.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"

namespace Solitaire {

namespace {

// Significant digits of VALUE: a float's own precision, so a counter such
// as the seconds played reads back as it was written.
constexpr int kValueDigits = 9;

// The values of the first child of that name, as texts.
std::vector<std::wstring> childValues(const Vel3D::XMLNode &node, const wchar_t *name)
{
    std::vector<std::wstring> values;
    if (const Vel3D::XMLNode *child = node.getChild(name)) {
        Vel3D::checkNames(*child, {}, {});
        for (const Vel3D::XMLProperty *value : child->getValues())
            values.push_back(value->getValue());
    }
    return values;
}

} // namespace

Achivement::Achivement(const Vel3D::XMLNode &node) : NamedObject(node)
{
    Vel3D::checkNames(node, {L"NAME", L"GOALS", L"UNLOCKED", L"ADD_PRE", L"ADD_POST"}, {L"NAMEN", L"POST_TEXT_ID"});
    std::vector<float> goals;
    if (Vel3D::readFloats(node, L"GOALS", goals)) {
        if (goals.size() > 3)
            Vel3D::warnAt(node, L"GOALS holds more than three goals; the rest is left out");
        // Each goal also fills the places after it until a later one overwrites them. GOALS of 10
        // and 50 first gives 10, 10, 10 and then 10, 50, 50.
        for (std::size_t i = 0; i < goals.size() && i < 3; ++i)
            for (std::size_t medal = i; medal < 3; ++medal)
                m_goals[medal] = goals[i];
    }
    Vel3D::readBool(node, L"UNLOCKED", m_enabledAtLoad);
    // Kept as two fields because load may change m_enabled from the profile, while reset needs the
    // state from the definition.
    m_enabled = m_enabledAtLoad;
    Vel3D::readBool(node, L"ADD_PRE", m_prefix);
    Vel3D::readBool(node, L"ADD_POST", m_suffix);
    m_aliases = childValues(node, L"NAMEN");
    const std::vector<std::wstring> suffixes = childValues(node, L"POST_TEXT_ID");
    if (suffixes.size() > m_postTextIds.size())
        Vel3D::warnAt(*node.getChild(L"POST_TEXT_ID"), L"more than four suffixes; the rest is left out");
    for (std::size_t i = 0; i < suffixes.size() && i < m_postTextIds.size(); ++i)
        m_postTextIds[i] = suffixes[i];
}

void Achivement::load(const Vel3D::XMLNode &node)
{
    Vel3D::checkNames(node, {L"NAME", L"VALUE", L"UNLOCKED"}, {});
    // Written straight to the field and not through setValue, so restoring a profile does not
    // announce medals again.
    Vel3D::readFloat(node, L"VALUE", m_value);
    Vel3D::readBool(node, L"UNLOCKED", m_enabled);
}

void Achivement::save(Vel3D::XMLNode &node)
{
    auto *value = new Vel3D::XMLAttribute(L"VALUE");
    value->setValue(m_value, kValueDigits);
    node.addAttribute(value);
    node.addAttribute(new Vel3D::XMLAttribute(L"UNLOCKED", m_enabled));
}

AchivementMedal Achivement::medalFor(float value) const
{
    if (!m_enabled)
        return ACHIVEMENT_MEDAL_NONE;
    // Reaching a goal exactly is enough. With goals 10, 50, 50 a value of 49 gives the first medal
    // and 50 gives the third, so the second is passed over.
    if (value >= m_goals[2])
        return ACHIVEMENT_MEDAL_THIRD;
    if (value >= m_goals[1])
        return ACHIVEMENT_MEDAL_SECOND;
    if (value >= m_goals[0])
        return ACHIVEMENT_MEDAL_FIRST;
    return ACHIVEMENT_MEDAL_NONE;
}

void Achivement::setValue(float value)
{
    // Taken before the value changes. A jump over several goals emits once, with the final medal;
    // while not enabled both medals are none and nothing is emitted.
    const AchivementMedal before = getMedal();
    m_value = value;
    const AchivementMedal after = getMedal();
    if (after != before)
        medalChanged.emit(*this, after);
}

void Achivement::reset()
{
    m_value = 0.0f;
    m_enabled = m_enabledAtLoad;
}

float Achivement::getGoal(int medal) const
{
    return medal >= 1 && medal <= 3 ? m_goals[static_cast<std::size_t>(medal - 1)] : 0.0f;
}

bool Achivement::answersTo(const std::wstring &alias) const
{
    for (const std::wstring &own : m_aliases)
        if (own == alias)
            return true;
    return false;
}

const std::wstring &Achivement::getPostTextId(AchivementMedal medal) const
{
    // Static so that the returned reference stays valid after the call.
    static const std::wstring none;
    const int index = static_cast<int>(medal);
    return index >= 0 && index < 4 ? m_postTextIds[static_cast<std::size_t>(index)] : none;
}

} // namespace Solitaire
