/*
 * Builds a window around one label that it creates, clones and keeps in step with itself. The
 * label always exists before a template is applied or an id is handed on, because both are
 * forwarded to it. The public child methods refuse, so the code here calls the GUIWindow versions
 * directly to add the label and to remove other children. Template settings come first, then the
 * covering rectangle, then the node's margins and label parameters, each step overriding the one
 * before.
 */
#include "engine/gui/widgets/GUIButton.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/widgets/GUILabel.h"

#include <vector>

namespace Vel3D {

// An empty list leaves all margins at 0, and numbers after the fourth are ignored. Two numbers 5
// and 10 give left 5, top 10, right 5, bottom 10.
GUIMargins guiMarginsFrom(const std::vector<float> &n)
{
    GUIMargins m;
    switch (n.size()) {
    case 0:
        break;
    case 1:
        m = {n[0], n[0], n[0], n[0]};
        break;
    case 2:
        m = {n[0], n[1], n[0], n[1]};
        break;
    case 3:
        m = {n[0], n[1], n[2], n[1]};
        break;
    default:
        m = {n[0], n[1], n[2], n[3]};
        break;
    }
    return m;
}

GUIButton::GUIButton(const XMLNode &node) : GUIWindow(node)
{
    m_label = new GUILabel(getName() + L"_LABEL");
    m_label->addTooltipsOf(*this);
    // Applied here and not in the base constructor, where calls would not yet reach this class's
    // applyTemplate and there would be no label to pass it to.
    applyTemplateByName(m_preTemplate);
    m_label->getOptions().MOUSE_MOVE = m_options.MOUSE_MOVE;
    m_label->getOptions().MOVE_PARENT = true;
    // Must follow the template, which also gives the label a position and size; this sets it back
    // to covering the button.
    setUpLabel();
    GUIWindow::addChild(m_label, true, true);

    if (const XMLNode *params = node.getChild(L"BUTTON_PARAMS")) {
        checkNames(*params, {}, {L"RAND_SIZE", L"LABEL_PARAMS"});
        if (const XMLNode *margins = params->getChild(L"RAND_SIZE")) {
            checkNames(*margins, {L"REL", L"OFF"}, {});
            GUIRect &rect = m_label->getRect();
            std::vector<float> numbers;
            if (readFloats(*margins, L"REL", numbers)) {
                const GUIMargins m = guiMarginsFrom(numbers);
                rect.pos.X_REL = m.left;
                rect.pos.Y_REL = m.top;
                // Margins REL 0.1 and 0.2 put the label at 0.1, 0.2 with size 0.8 by 0.6.
                rect.size.X_REL = 1.0f - m.left - m.right;
                rect.size.Y_REL = 1.0f - m.top - m.bottom;
            }
            numbers.clear();
            if (readFloats(*margins, L"OFF", numbers)) {
                const GUIMargins m = guiMarginsFrom(numbers);
                rect.pos.X_OFF = m.left;
                rect.pos.Y_OFF = m.top;
                // Negative, because it is taken off the relative size: an OFF margin of 5 moves
                // the label in by 5 and shrinks it by 10.
                rect.size.X_OFF = -(m.left + m.right);
                rect.size.Y_OFF = -(m.top + m.bottom);
            }
            m_label->updateLayout();
        }
        if (const XMLNode *labelParams = params->getChild(L"LABEL_PARAMS"))
            m_label->loadLabelParams(*labelParams);
    }
    m_label->storeDefaultGoal();
    m_label->setUserId(m_userId);
}

GUIButton::GUIButton(const std::wstring &name) : GUIWindow(name)
{
    m_label = new GUILabel(name + L"_LABEL");
    setUpLabel();
    GUIWindow::addChild(m_label, true, true);
    m_label->storeDefaultGoal();
    m_label->setUserId(m_userId);
}

GUIButton::GUIButton(const GUIButton &other) : GUIWindow(other)
{
    // The button needs a label of its own; sharing the source's would tie the two buttons
    // together.
    m_label = static_cast<GUILabel *>(other.m_label->clone());
    GUIWindow::addChild(m_label, true, true);
    m_label->storeDefaultGoal();
    m_label->setUserId(m_userId);
}

void GUIButton::setUpLabel()
{
    m_label->getOptions().INPUT_TO_PARENT = true;
    // The pictures are released on a copy, so the button keeps its own.
    GUIDrawOptions pictureless(m_drawOptions);
    pictureless.releaseAll();
    m_label->getDrawOptions() = pictureless;
    GUIRect &rect = m_label->getRect();
    rect.pos = GUICoord();
    rect.size = GUICoord(D3DXVECTOR2(1.0f, 1.0f), D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(0.0f, 0.0f));
}

GUIWindow *GUIButton::clone() { return new GUIButton(*this); }

void GUIButton::setUserId(const std::wstring &userId)
{
    GUIWindow::setUserId(userId);
    if (m_label)
        m_label->setUserId(userId);
}

bool GUIButton::addChild(GUIWindow *, bool, bool) { return false; }

bool GUIButton::removeChild(GUIWindow *) { return false; }

void GUIButton::removeAllChildren()
{
    KeepAlive keep(this);
    // Runs backwards and checks the index again each time, because removing a child shortens the
    // list.
    for (std::size_t i = m_children.size(); i-- > 0;)
        if (i < m_children.size() && m_children[i] != m_label)
            GUIWindow::removeChild(m_children[i]);
}

void GUIButton::applyTemplate(GUIWindow *templateWindow, std::int32_t mask)
{
    GUIWindow::applyTemplate(templateWindow, mask);
    auto *source = dynamic_cast<GUIButton *>(templateWindow);
    if (!source || source == this || !m_label || !source->m_label)
        return;
    // A template that is not a button changes only the window part. For the label, the caller's
    // mask is narrowed by the template's own, then position and size are added regardless.
    m_label->applyTemplate(source->m_label,
                           (mask & source->getTemplateMask()) | GUI_TEMPLATE_POSITION | GUI_TEMPLATE_SIZE);
}

} // namespace Vel3D
