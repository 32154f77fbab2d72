/*
 * Builds one style and one card set from two XML texts held in the code and makes them the current
 * ones. Both go through the same parser and loaders that a file's node would; the style is loaded
 * first, then the card set is built, handed to the style manager and picked by name.
 */
#include "PlainLooks.h"

#include "engine/core/property/XMLNode.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"

namespace solcli {

namespace {

constexpr const wchar_t *kStyles = LR"(<STYLES ACTUAL_STYLE="PLAIN" STYLE_PARAM="0" SCALE_PARAM="0">
    <STYLE NAME="PLAIN">
        <STAPEL VERSCHIEBUNG="0.25" RAND_VERSCHIEBUNG="0" RAND_ROTATION="0" HIDE_EXTRA_CARDS="0"/>
        <KARTEN ABSCHATTUNG="FFFFFFFF FFCCCCCC"/>
        <TIP TIP_DAUER="0"/>
        <SELECT_HASGOALMOVE KARTEN_FLY_WIN="WIN_ARC" KARTEN_FLY_LOSE="LOSE_DROP"/>
        <SPEEDS ANORDNENSPEED="0" ANORDNENSPEED_AUFDECKEN="0" ANORDNENSPEED_MOVE="0" ANORDNENSPEED_AUTO="0"
            ANORDNENSPEED_UNDO="0" ANORDNENSPEED_SPEED_MULT="1" ANORDNENSPEED_MAX_LIN_DIST="0"
            MAKE_INVISIBLE_SPEED="0" MAKE_VISIBLE_SPEED="0" UNDO_VISIBILITY_SPEED="0" UNDO_ALPHA_SPEED="0"
            AUFDECKEN_WAITTIMER="0" AUFDECKEN_WAITTIMER2="0"/>
    </STYLE>
</STYLES>)";

constexpr const wchar_t *kCardSet = LR"(<KARTENSET NAME="PLAIN" DEFAULT_SIZE="100 140">
    <KARTENSET_SETS>"|PLAIN|" "|PLAIN|"</KARTENSET_SETS>
</KARTENSET>)";

} // namespace

void loadPlainLooks()
{
    Solitaire::StyleManager &styles = Solitaire::StyleManager::getInstance();
    Vel3D::XMLNode root;
    Vel3D::parseXMLNode(root, kStyles, Vel3D::XML_SOURCE_TEXT);
    styles.load(root);
    Vel3D::XMLNode cardSet;
    Vel3D::parseXMLNode(cardSet, kCardSet, Vel3D::XML_SOURCE_TEXT);
    // The reference from new is given up once the manager has the set; from then on it is reached
    // by name.
    auto *set = new Solitaire::Kartenset(cardSet);
    styles.addKartenset(set);
    set->release();
    // Both selections use the PLAIN of the card set text above.
    styles.selectKartensetSet(L"PLAIN");
    styles.selectKartenset(L"PLAIN");
}

} // namespace solcli
