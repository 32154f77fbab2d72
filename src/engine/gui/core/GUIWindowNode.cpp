// Building a window from its WINDOW node, and templates.
#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUIKeys.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Vel3D {

namespace {

// One template part: its word in the XML and its bit in a mask. The warning and the parser both
// search the same table, so a word known to one is known to the other.
struct MaskWord {
    const wchar_t *word;
    std::int32_t bit;
};

// The count must match the rows: a larger one leaves entries with a null word, which the
// comparisons would read. ALL has no row because both readers test for it first.
constexpr std::array<MaskWord, 10> kMaskWords{{
    {L"POSITION", GUI_TEMPLATE_POSITION},
    {L"SIZE", GUI_TEMPLATE_SIZE},
    {L"TEXTURES", GUI_TEMPLATE_TEXTURES},
    {L"TIMES", GUI_TEMPLATE_TIMES},
    {L"COLORS", GUI_TEMPLATE_COLORS},
    {L"TEXTIDS", GUI_TEMPLATE_TEXTIDS},
    {L"OPTIONS", GUI_TEMPLATE_OPTIONS},
    {L"ANIMATION_GOALS", GUI_TEMPLATE_ANIMATION_GOALS},
    {L"FONTSTYLES", GUI_TEMPLATE_FONTSTYLES},
    {L"DRAWTYPES", GUI_TEMPLATE_DRAWTYPES},
}};

// The mask words of a key, from word `first` on; words that are no part
// are reported.
std::int32_t readMaskWords(const XMLNode &node, std::wstring_view key, const std::vector<std::wstring> &words,
                           std::size_t first)
{
    for (std::size_t i = first; i < words.size(); ++i) {
        const std::wstring &word = words[i];
        // A leading '!' is dropped for the lookup, so "!SIZE" is found as SIZE. ALL is compared
        // with the whole word, so "!ALL" is reported and changes nothing.
        const std::wstring_view name = !word.empty() && word.front() == L'!' ? std::wstring_view(word).substr(1)
                                                                              : std::wstring_view(word);
        const bool known = word == L"ALL" || std::any_of(kMaskWords.begin(), kMaskWords.end(),
                                                          [name](const MaskWord &entry) { return name == entry.word; });
        if (!known)
            warnAt(node, std::wstring(key) + L": \"" + word + L"\" is no template part; ignored");
    }
    // Unknown words need no filtering here: the parser finds no row for them and leaves the mask
    // as it is.
    return parseTemplateMask(words, first, words.size());
}

// A template reference; a name no template of the GUI system has is
// reported (the file's templates come before its windows).
bool readTemplateRef(const XMLNode &node, std::wstring_view key, GUITemplateRef &out)
{
    std::vector<std::wstring> words;
    // Without the key, out keeps its former value.
    if (!readWords(node, key, words))
        return false;
    out = parseTemplateRef(words);
    // Word 0 is the template's name, so the parts start at word 1. This computes the mask again,
    // now with a warning for each unknown word.
    out.mask = readMaskWords(node, key, words, 1);
    // Only a warning: the reference is kept and the key counts as read. applyTemplate returns at
    // once for a null source.
    if (!GUISystem::getInstance().findTemplate(out.name))
        warnAt(node, std::wstring(key) + L": no template \"" + out.name + L"\"; nothing is taken from it");
    return true;
}

} // namespace

// Builds the mask from left to right, so later words win: "ALL !SIZE" clears the size bit again,
// while "!SIZE ALL" ends as the full mask. No words give 0.
std::int32_t parseTemplateMask(const std::vector<std::wstring> &words, std::size_t first, std::size_t count)
{
    std::int32_t mask = 0;
    // Cuts count to the words that exist. With 3 words, first 1 and count 3 it gives 1 + min(3, 2)
    // = 3. With first 5 the inner min keeps the unsigned subtraction at 3 - 3 = 0, so the loop
    // does not run.
    const std::size_t end = first + std::min(count, words.size() - std::min(first, words.size()));
    for (std::size_t i = first; i < end; ++i) {
        const std::wstring &word = words[i];
        if (word == L"ALL") {
            mask = GUI_TEMPLATE_ALL;
            continue;
        }
        const bool negated = !word.empty() && word.front() == L'!';
        const std::wstring_view name = negated ? std::wstring_view(word).substr(1) : std::wstring_view(word);
        for (const MaskWord &entry : kMaskWords)
            if (name == entry.word)
                mask = negated ? (mask & ~entry.bit) : (mask | entry.bit);
    }
    return mask;
}

GUITemplateRef parseTemplateRef(const std::vector<std::wstring> &words)
{
    GUITemplateRef reference;
    // An empty list gives the default reference; a name alone gives a mask of 0, which takes no
    // part.
    if (!words.empty()) {
        reference.name = words.front();
        reference.mask = parseTemplateMask(words, 1, words.size());
    }
    return reference;
}

// The base is built first, so getName already works when the user id starts as the window's name;
// USER_ID can then replace it. The drawer made here gives way to another one when a DRAWER node is
// read.
GUIWindow::GUIWindow(const XMLNode &node)
    : NamedObject(node), m_device(&D3DInterface::getInstance()), m_userId(getName()),
      m_drawer(std::make_unique<GUIWindowDrawer>())
{
    readGUIKeys(node, nodeKeys(), *this);
}

const GUIKeys<GUIWindow> &GUIWindow::nodeKeys()
{
    // Built once, at the first call, and shared by all windows. The handlers therefore capture
    // nothing and work only on the window passed to them.
    static const GUIKeys<GUIWindow> keys = {
        guiOwn<GUIWindow>(L"NAME"),
        guiOwn<GUIWindow>(L"TYPE"),
        guiOwn<GUIWindow>(L"IS_VORLAGE_FOR",
                          [](const XMLNode &node, std::wstring_view key, GUIWindow &window) {
                              std::vector<std::wstring> words;
                              if (!readWords(node, key, words))
                                  return false;
                              // This key has no template name in front, so the parts start at word
                              // 0. The mask says what this window offers when it is the source in
                              // applyTemplate.
                              window.m_isTemplateFor = readMaskWords(node, key, words, 0);
                              return true;
                          }),
        guiOwn<GUIWindow>(L"VORLAGE_PRE",
                          [](const XMLNode &node, std::wstring_view key, GUIWindow &window) {
                              if (!readTemplateRef(node, key, window.m_preTemplate))
                                  return false;
                              // The qualified name picks GUIWindow's own version. The constructor
                              // runs this handler, when no derived part of the window exists yet.
                              window.GUIWindow::applyTemplate(
                                  GUISystem::getInstance().findTemplate(window.m_preTemplate.name),
                                  window.m_preTemplate.mask);
                              return true;
                          }),
        guiOwn<GUIWindow>(L"VORLAGE_POST",
                          [](const XMLNode &node, std::wstring_view key, GUIWindow &window) {
                              // Only stores the reference; unlike VORLAGE_PRE, nothing is copied
                              // at this point.
                              return readTemplateRef(node, key, window.m_postTemplate);
                          }),
        guiField<&GUIWindow::m_userId>(L"USER_ID"),
        guiElement<GUIWindow>(L"DRAWER",
                              [](const XMLNode &node, std::wstring_view key, GUIWindow &window) {
                                  const XMLNode *drawer = node.getChild(std::wstring(key));
                                  if (drawer)
                                      window.setDrawer(createWindowDrawer(*drawer));
                                  return drawer != nullptr;
                              }),
        guiElement<GUIWindow>(L"WINDOW_PARAMS",
                              [](const XMLNode &node, std::wstring_view key, GUIWindow &window) {
                                  const XMLNode *params = node.getChild(std::wstring(key));
                                  if (params)
                                      window.loadParams(*params);
                                  return params != nullptr;
                              }),
        guiElement<GUIWindow>(L"WINDOW",
                              [](const XMLNode &node, std::wstring_view key, GUIWindow &window) {
                                  if (!node.getChild(std::wstring(key)))
                                      return false;
                                  // Lives until the handler returns, so it spans every addChild of
                                  // the loop.
                                  ChildBatch batch(window);
                                  std::size_t children = 0;
                                  for (const XMLNode *child : node.getChildren()) {
                                      if (child->getName() != key)
                                          continue;
                                      // Counts WINDOW nodes, also those that yield no window. With
                                      // a limit of 2, the nodes would see 0, 1 and 2, and the
                                      // third would warn and end the loop, so there is one warning
                                      // however many nodes follow.
                                      if (children++ == kMaxChildren) {
                                          warnAt(*child, L"the window has more than " +
                                                             unsignedToText(static_cast<std::uint32_t>(kMaxChildren)) +
                                                             L" child windows; this one and those after it are skipped");
                                          break;
                                      }
                                      GUIWindow *made = GUISystem::getInstance().createGuiWindow(*child);
                                      // A window that addChild refuses has no parent to hold it,
                                      // so the reference from its creation is given up here.
                                      if (made && !window.addChild(made, true, true))
                                          made->release();
                                  }
                                  return true;
                              }),
    };
    return keys;
}

const GUIKeys<GUIWindow> &GUIWindow::paramsKeys()
{
    static const GUIKeys<GUIWindow> keys = [] {
        // Entries without a handler only make the name known to the check; loadParams reads the
        // values itself. ANIMATION_GOAL stands here twice because it is both a child node, which
        // defines a goal, and a value, which names the goal to jump to.
        GUIKeys<GUIWindow> own = {
            guiElement<GUIWindow>(L"MIN_SIZE"),      guiElement<GUIWindow>(L"MAX_SIZE"),
            guiElement<GUIWindow>(L"ANIMATION_GOAL"), guiElement<GUIWindow>(L"TOOLTIP"),
            guiElement<GUIWindow>(L"GUI_MOVER"),     guiOwn<GUIWindow>(L"ANIMATION_GOAL"),
        };
        // The node is also read as the default goal.
        appendGUINames(own, GUIAnimationsGoal::keys());
        return own;
    }();
    return keys;
}

void GUIWindow::loadParams(const XMLNode &params)
{
    checkGUIKeys(params, paramsKeys());
    if (const XMLNode *minSize = params.getChild(L"MIN_SIZE"))
        m_minSize = GUICoord::load(*minSize);
    if (const XMLNode *maxSize = params.getChild(L"MAX_SIZE"))
        m_maxSize = GUICoord::load(*maxSize);

    // The default goal must exist before the loop below, which may assign to it. The state goal is
    // then derived from it and applied, so these three steps keep their order.
    m_defaultGoal = std::make_unique<GUIAnimationsGoal>(params, &m_rect, &m_drawOptions, &m_options);
    stateGoalFromDefault();
    applyGoalState(getStateGoal());

    for (const XMLNode *child : params.getChildren()) {
        const std::wstring &key = child->getName();
        if (key == L"ANIMATION_GOAL") {
            checkGUIKeys(*child, GUIAnimationsGoal::keys());
            auto goal = std::make_unique<GUIAnimationsGoal>(*child);
            // A goal named DEFAULT overwrites the default goal, and the state goal is derived and
            // applied anew. The copy has to come before the move below, which empties goal; the
            // node also joins the list like the other goals.
            if (goal->NAME == L"DEFAULT") {
                *m_defaultGoal = *goal;
                stateGoalFromDefault();
                applyGoalState(getStateGoal());
            }
            addAnimationGoal(std::move(goal));
        } else if (key == L"TOOLTIP") {
            addTooltip(new GUITooltipParam(*child));
        } else if (key == L"GUI_MOVER") {
            addMover(createWindowMover(*child));
        }
    }
    // Comes last, so that the goals defined by the child nodes are already added when one is
    // named.
    std::wstring goalName;
    if (readText(params, L"ANIMATION_GOAL", goalName))
        jumpToGoal(goalName);
}

void GUIWindow::applyTemplateByName(const GUITemplateRef &reference)
{
    if (GUIWindow *found = GUISystem::getInstance().findTemplate(reference.name))
        applyTemplate(found, reference.mask);
}

// Copies the chosen parts of another window into this one. A part is taken only if the source
// offers it and the mask asks for it: a source offering POSITION and SIZE, asked for SIZE and
// COLORS, gives just its size.
void GUIWindow::applyTemplate(GUIWindow *source, std::int32_t mask)
{
    // A window must not be its own source: the goals part clears m_goals before it copies from the
    // source's list.
    if (!source || source == this)
        return;
    const std::int32_t parts = source->m_isTemplateFor & mask;
    const GUIDrawOptions &from = source->m_drawOptions;
    GUIDrawOptions &to = m_drawOptions;
    if (parts & GUI_TEMPLATE_POSITION)
        m_rect.pos = source->m_rect.pos;
    if (parts & GUI_TEMPLATE_SIZE) {
        m_rect.size = source->m_rect.size;
        // The limits travel with the size, since the layout holds the rectangle between them.
        m_minSize = source->m_minSize;
        m_maxSize = source->m_maxSize;
    }
    if (parts & GUI_TEMPLATE_TEXTURES) {
        // These slots are overwritten even where the source has no texture, unlike the background
        // and foreground below.
        for (GUITextureSlot slot : {GUI_TEX_NORMAL, GUI_TEX_PRESS, GUI_TEX_MARK, GUI_TEX_PRESS_MARK, GUI_TEX_DISABLE,
                                    GUI_TEX_SHAPE})
            to.setTexture(slot, from.getTexture(slot));
        to.normalPart = from.normalPart;
        to.useNormalPart = from.useNormalPart;
        to.drawTypeX = from.drawTypeX;
        to.drawTypeY = from.drawTypeY;
        to.shapeDrawTypeX = from.shapeDrawTypeX;
        to.shapeDrawTypeY = from.shapeDrawTypeY;
        to.CROSSBLEND = from.CROSSBLEND;
        to.PLAY_ANI_ON_FOCUS = from.PLAY_ANI_ON_FOCUS;
        to.setAnimation(GUI_ANI_NORMAL, from.getAnimation(GUI_ANI_NORMAL));
        to.setAnimation(GUI_ANI_MARK, from.getAnimation(GUI_ANI_MARK));
        // A source without a background leaves this window's own in place, together with its part
        // and draw types. The foreground follows the same rule.
        if (from.getBackgroundTexture()) {
            to.setBackgroundTexture(from.getBackgroundTexture());
            to.backgroundPart = from.backgroundPart;
            to.useBackgroundPart = from.useBackgroundPart;
            to.backDrawTypeX = from.backDrawTypeX;
            to.backDrawTypeY = from.backDrawTypeY;
        }
        if (from.getForegroundTexture()) {
            to.setForegroundTexture(from.getForegroundTexture());
            to.foregroundPart = from.foregroundPart;
            to.useForegroundPart = from.useForegroundPart;
            to.foreDrawTypeX = from.foreDrawTypeX;
            to.foreDrawTypeY = from.foreDrawTypeY;
        }
    }
    if (parts & GUI_TEMPLATE_TIMES) {
        // Each goal carries its own draw options, so the times go to the default goal and the
        // named goals as well as to the window's present options.
        auto setTimes = [&from](GUIDrawOptions &options) {
            options.ACTIVE_BLEND = from.ACTIVE_BLEND;
            options.INACTIVE_BLEND = from.INACTIVE_BLEND;
        };
        setTimes(to);
        // Written only when they change, so that the state goal can stay
        // the default goal.
        const GUIDrawOptions &own = getDefaultGoal().drawOptions;
        if (own.ACTIVE_BLEND != from.ACTIVE_BLEND || own.INACTIVE_BLEND != from.INACTIVE_BLEND)
            setTimes(ownDefaultGoal().drawOptions);
        for (const auto &goal : m_goals)
            setTimes(goal->drawOptions);
    }
    // Lets a window take the draw types while keeping its own textures.
    if (parts & GUI_TEMPLATE_DRAWTYPES) {
        to.drawTypeX = from.drawTypeX;
        to.drawTypeY = from.drawTypeY;
        to.backDrawTypeX = from.backDrawTypeX;
        to.backDrawTypeY = from.backDrawTypeY;
        to.shapeDrawTypeX = from.shapeDrawTypeX;
        to.shapeDrawTypeY = from.shapeDrawTypeY;
    }
    if (parts & GUI_TEMPLATE_COLORS) {
        to.MODULATE_COLOR = from.MODULATE_COLOR;
        to.ALPHA = from.ALPHA;
    }
    if (parts & GUI_TEMPLATE_OPTIONS) {
        m_options = source->m_options;
        // Each tooltip is copied, so the two windows share no tooltip object.
        for (const GUITooltipParam *tooltip : source->m_tooltips)
            addTooltip(new GUITooltipParam(*tooltip));
    }
    // Replaces the goals as a whole. If TIMES was taken too, the times written to the old goals go
    // with them, and the source's goals bring their own.
    if (parts & GUI_TEMPLATE_ANIMATION_GOALS) {
        m_goals.clear();
        for (const auto &goal : source->m_goals)
            m_goals.push_back(std::make_unique<GUIAnimationsGoal>(*goal));
        // A source without a default goal leaves this window without one as well, rather than with
        // its old one.
        m_defaultGoal.reset();
        if (source->m_defaultGoal)
            m_defaultGoal = std::make_unique<GUIAnimationsGoal>(*source->m_defaultGoal);
        // Must follow the default goal: if the source has no state goal of its own, this one is
        // derived from the default goal just set.
        m_stateGoal.reset();
        if (source->m_stateGoal)
            m_stateGoal = std::make_unique<GUIAnimationsGoal>(*source->m_stateGoal);
        else
            stateGoalFromDefault();
    }
}

} // namespace Vel3D
