/*
 * Assembles a checkbox from a window, a box that holds the checked state and a label, and lays the
 * two parts out side by side from a fraction and a pixel amount. Construction runs in a fixed
 * order: create the parts, apply the template, copy the checkbox's draw options without pictures,
 * then read the parameters, so later steps override earlier ones. The parts join the child list
 * last, in the order the node asks for. Ids, templates and, if so set, left button presses are
 * passed on to the parts.
 */
#include "engine/gui/widgets/GUICheckbox.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/TextConvert.h"
#include "engine/gui/core/GUIRead.h"
#include "engine/gui/widgets/GUICheckboxButton.h"
#include "engine/gui/widgets/GUILabel.h"

namespace Vel3D {

namespace {

GUICoord coord(float xRel, float yRel, float xOff, float yOff)
{
    return GUICoord(D3DXVECTOR2(xRel, yRel), D3DXVECTOR2(xOff, yOff), D3DXVECTOR2(0.0f, 0.0f));
}

// The picture slots emptied: the part shares the checkbox's colours,
// alpha, layer and draw types but draws no picture of its own.
void copyPictureless(GUIWindow &part, const GUIDrawOptions &from)
{
    part.getDrawOptions() = from;
    part.getDrawOptions().releaseAll();
}

} // namespace

// The match is exact, including case; any other word, an empty one too, means left.
GUICheckboxLocation guiCheckboxLocation(const std::wstring &word)
{
    if (word == L"RIGHT")
        return GUI_CHECKBOX_RIGHT;
    if (word == L"TOP")
        return GUI_CHECKBOX_TOP;
    if (word == L"BOTTOM")
        return GUI_CHECKBOX_BOTTOM;
    if (word == L"CENTER")
        return GUI_CHECKBOX_CENTER;
    return GUI_CHECKBOX_LEFT;
}

// The box takes fraction d plus g pixels along one axis and the full extent of the other. For
// RIGHT with d = 0.25 and g = 10 in a checkbox 200 wide, it starts at 150 - 10 = 140 and is 50 +
// 10 = 60 wide, ending at the right edge. CENTER ignores both numbers.
GUIRect guiCheckboxBoxRect(GUICheckboxLocation location, float d, float g)
{
    switch (location) {
    case GUI_CHECKBOX_RIGHT:
        return GUIRect(coord(1.0f - d, 0, -g, 0), coord(d, 1, g, 0));
    case GUI_CHECKBOX_TOP:
        return GUIRect(coord(0, 0, 0, 0), coord(1, d, 0, g));
    case GUI_CHECKBOX_BOTTOM:
        return GUIRect(coord(0, 1.0f - d, 0, -g), coord(1, d, 0, g));
    case GUI_CHECKBOX_CENTER:
        return GUIRect(coord(0, 0, 0, 0), coord(1, 1, 0, 0));
    case GUI_CHECKBOX_LEFT:
    default:
        return GUIRect(coord(0, 0, 0, 0), coord(d, 1, g, 0));
    }
}

// The location names the side the box is on, and the label gets the rest. With the same d and g
// the two rectangles meet without gap or overlap: for LEFT with 0.25 and 10 in a width of 200, the
// box ends at 60 and the label starts there, 140 wide. With CENTER both cover the whole checkbox.
GUIRect guiCheckboxLabelRect(GUICheckboxLocation location, float d, float g)
{
    switch (location) {
    case GUI_CHECKBOX_RIGHT:
        return GUIRect(coord(0, 0, 0, 0), coord(1.0f - d, 1, -g, 0));
    case GUI_CHECKBOX_TOP:
        return GUIRect(coord(0, d, 0, g), coord(1, 1.0f - d, 0, -g));
    case GUI_CHECKBOX_BOTTOM:
        return GUIRect(coord(0, 0, 0, 0), coord(1, 1.0f - d, 0, -g));
    case GUI_CHECKBOX_CENTER:
        return GUIRect(coord(0, 0, 0, 0), coord(1, 1, 0, 0));
    case GUI_CHECKBOX_LEFT:
    default:
        return GUIRect(coord(d, 0, g, 0), coord(1.0f - d, 1, -g, 0));
    }
}

GUICheckbox::GUICheckbox(const XMLNode &node) : GUIWindow(node)
{
    m_label = new GUILabel(getName() + L"_LABEL");
    m_box = new GUICheckboxButton(getName() + L"_BUTTON");
    m_label->addTooltipsOf(*this);
    m_box->addTooltipsOf(*this);
    applyTemplateByName(m_preTemplate);
    // Replaces the draw options the template gave the parts. It must also run before the
    // parameters are read, or it would wipe the textures loaded there.
    copyPictureless(*m_box, m_drawOptions);
    copyPictureless(*m_label, m_drawOptions);
    m_label->getOptions().INPUT_IGNORE = GUI_INPUT_IGNORE_SELF;
    m_box->getOptions().MOVE_PARENT = true;
    bool labelFirst = true;
    if (const XMLNode *params = node.getChild(L"CHECKBOX_PARAMS"))
        loadCheckboxParams(*params, labelFirst);
    // The box shows the state it was loaded in from its first frame.
    m_box->finishCheckBlend();
    // Stored only now, after the template and the parameters have settled both rectangles.
    m_label->storeDefaultGoal();
    m_box->storeDefaultGoal();
    // The box may come to the front only when it already follows the label in the child list;
    // otherwise that would undo the order chosen by LABEL_FIRST.
    m_box->getOptions().CAN_BRING_TO_FRONT = labelFirst;
    if (labelFirst) {
        GUIWindow::addChild(m_label, true, true);
        GUIWindow::addChild(m_box, true, true);
    } else {
        GUIWindow::addChild(m_box, true, true);
        GUIWindow::addChild(m_label, true, true);
    }
    // The base constructor ran before the parts existed, so the id reaches them here.
    setUserId(m_userId);
}

// Reads the shared layout values first, then the box, then the label. The box section can still
// change the fraction and pixels, and the label rectangle is computed from the result, so the two
// sections must stay in this order.
void GUICheckbox::loadCheckboxParams(const XMLNode &params, bool &labelFirst)
{
    checkNames(params, {L"CHECKBOX_LOC", L"LABEL_LOC", L"CHECKBOX_SIZE", L"SEND_TO_BOX", L"LABEL_FIRST"},
               {L"CHECKBOX_BUTTON_PARAMS", L"LABEL_PARAMS"});
    GUICheckboxLocation boxAt = GUI_CHECKBOX_LEFT;
    GUICheckboxLocation labelAt = GUI_CHECKBOX_LEFT;
    std::wstring word;
    // Sets both, so that one attribute gives matching rectangles. LABEL_LOC then changes the label
    // alone, and still names the side left to the box: RIGHT puts the label on the left.
    if (readText(params, L"CHECKBOX_LOC", word))
        boxAt = labelAt = guiCheckboxLocation(word);
    if (readText(params, L"LABEL_LOC", word))
        labelAt = guiCheckboxLocation(word);
    float fraction = 0.25f;
    float pixels = 0.0f;
    readFloat(params, L"CHECKBOX_SIZE", fraction);
    readBool(params, L"SEND_TO_BOX", m_sendToBox);
    readBool(params, L"LABEL_FIRST", labelFirst);

    if (const XMLNode *boxParams = params.getChild(L"CHECKBOX_BUTTON_PARAMS")) {
        checkNames(*boxParams, {L"ENABLED", L"ENABLE_TIMER", L"ONE_WAY_CLICK", L"DRAW_ENABLED_FULL"},
                   {L"CHECKBOX_SIZE", L"GROUP_NAMES", L"MIN_SIZE", L"MAX_SIZE", L"TEXTURES_2D"});
        bool checked = false;
        // The setters run only for values the node really gives, so a template's settings survive
        // an absent attribute.
        if (readBool(*boxParams, L"ENABLED", checked))
            m_box->setChecked(checked);
        double time = m_box->getCheckBlendTime();
        if (readGUIDouble(*boxParams, L"ENABLE_TIMER", time))
            m_box->setCheckBlendTime(time);
        std::int32_t oneWay = 0;
        if (readInt(*boxParams, L"ONE_WAY_CLICK", oneWay))
            m_box->setOneWayClick(oneWay);
        bool full = true;
        if (readBool(*boxParams, L"DRAW_ENABLED_FULL", full))
            m_box->setDrawCheckedFull(full);
        if (const XMLNode *size = boxParams->getChild(L"CHECKBOX_SIZE")) {
            checkNames(*size, {L"OFF", L"REL"}, {});
            // Overrides the CHECKBOX_SIZE attribute read above, for the label as well as the box.
            readGUIRatio(*size, L"OFF", pixels);
            readGUIRatio(*size, L"REL", fraction);
        }
        // The names stand as quoted values ("|A|" "|B|" or "|A B|") or as
        // attributes.
        if (const XMLNode *names = boxParams->getChild(L"GROUP_NAMES")) {
            // An attribute's value is taken whole as one name, while a quoted value is split into
            // words, so "A B" adds two groups.
            for (const XMLAttribute *name : names->getAttributes())
                m_box->setGroupNames(name->getValue());
            for (const XMLProperty *value : names->getValues())
                for (const std::wstring &name : splitWords(value->getValue()))
                    m_box->setGroupNames(name);
        }
        if (const XMLNode *minSize = boxParams->getChild(L"MIN_SIZE"))
            m_box->getMinSize() = GUICoord::load(*minSize);
        if (const XMLNode *maxSize = boxParams->getChild(L"MAX_SIZE"))
            m_box->getMaxSize() = GUICoord::load(*maxSize);
        if (const XMLNode *textures = boxParams->getChild(L"TEXTURES_2D"))
            m_box->getDrawOptions().loadTextureNode(*textures);
        // Set only when the node has box parameters; without them the box keeps the rectangle it
        // already had. The label's rectangle depends on LABEL_PARAMS in the same way.
        m_box->getRect() = guiCheckboxBoxRect(boxAt, fraction, pixels);
    }
    if (const XMLNode *labelParams = params.getChild(L"LABEL_PARAMS")) {
        // The texture node is named here because this method loads it itself, just below.
        m_label->loadLabelParams(*labelParams, {L"TEXTURES_2D"});
        m_label->getRect() = guiCheckboxLabelRect(labelAt, fraction, pixels);
        if (const XMLNode *textures = labelParams->getChild(L"TEXTURES_2D"))
            m_label->getDrawOptions().loadTextureNode(*textures);
    }
}

GUICheckbox::GUICheckbox(const GUICheckbox &other) : GUIWindow(other), m_sendToBox(other.m_sendToBox)
{
    // The copy gets parts of its own, so checking one checkbox leaves the other's box alone.
    m_label = static_cast<GUILabel *>(other.m_label->clone());
    m_box = static_cast<GUICheckboxButton *>(other.m_box->clone());
    GUIWindow::addChild(m_label, true, true);
    GUIWindow::addChild(m_box, true, true);
    setUserId(m_userId);
}

GUIWindow *GUICheckbox::clone() { return new GUICheckbox(*this); }

// The parts are tested for null because they are unset until the constructor body has created
// them.
void GUICheckbox::setUserId(const std::wstring &userId)
{
    GUIWindow::setUserId(userId);
    if (m_label)
        m_label->setUserId(userId);
    if (m_box)
        m_box->setUserId(userId);
}

// With SEND_TO_BOX a press on the checkbox's own area acts on the box, and the window's own
// handling is skipped. The checkbox is kept alive throughout, since handling a press may release
// it.
void GUICheckbox::leftButtonDown(MouseState &state)
{
    KeepAlive keep(this);
    if (m_sendToBox && m_box)
        m_box->leftButtonDown(state);
    else
        GUIWindow::leftButtonDown(state);
}

bool GUICheckbox::addChild(GUIWindow *, bool, bool) { return false; }

bool GUICheckbox::removeChild(GUIWindow *) { return false; }

void GUICheckbox::removeAllChildren()
{
    KeepAlive keep(this);
    // Counts down so that a removal does not shift children still to be visited; the second size
    // test covers a removal that takes others with it.
    for (std::size_t i = m_children.size(); i-- > 0;)
        if (i < m_children.size() && m_children[i] != m_label && m_children[i] != m_box)
            GUIWindow::removeChild(m_children[i]);
}

void GUICheckbox::applyTemplate(GUIWindow *templateWindow, std::int32_t mask)
{
    GUIWindow::applyTemplate(templateWindow, mask);
    auto *source = dynamic_cast<GUICheckbox *>(templateWindow);
    if (!source || source == this)
        return;
    // A setting passes only if both the template's mask and the caller's allow it. Position and
    // size are then added for the parts, so their layout follows the template even when the caller
    // asked for neither.
    const std::int32_t parts = source->getTemplateMask() & mask;
    const std::int32_t partMask = parts | GUI_TEMPLATE_POSITION | GUI_TEMPLATE_SIZE;
    if (m_label && source->m_label)
        m_label->applyTemplate(source->m_label, partMask);
    if (m_box && source->m_box)
        m_box->applyTemplate(source->m_box, partMask);
    // Tested against the narrowed mask without the additions, so the press forwarding changes only
    // along with the other options.
    if (parts & GUI_TEMPLATE_OPTIONS)
        m_sendToBox = source->m_sendToBox;
}

} // namespace Vel3D
