// The end-of-game flight: every card leaves the table along a fly path.
#include "engine/core/spline/Spline.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/FlyPath.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/FlySpline.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"

#include <deque>

namespace Solitaire {

namespace {

// Takes the card out of its slot (the slot's other cards are laid out again)
// and off its pile; it keeps no links, so the cards it lay on are uncovered.
void takeOffTable(Karte &card, Kartenstapel &pile)
{
    // The slot is emptied and laid out before the links go; a card without a slot skips this but
    // is still detached and loses its pile.
    if (Kartenstapel::Anordnung *slot = pile.findAnordnungOf(&card)) {
        slot->removeCard(&card);
        const Style *style = StyleManager::getInstance().getStyle();
        slot->layoutCards(style ? style->anordnenSpeed : 0.0f, {});
    }
    card.detach(false, true, true);
    card.setPile(nullptr);
    pile.markDescriptionChanged();
}

} // namespace

float FlySpline::launchCards(const SolitaireCamera *camera, const std::vector<Kartenstapel *> &piles,
                             std::vector<std::pair<float, std::wstring>> &pendingSounds) const
{
    int total = 0;
    // The plan is made for the whole number of cards, so it is counted before any card is taken
    // off. Without segments the cards stay where they are, yet the planned time is still returned.
    for (const Kartenstapel *pile : piles)
        total += static_cast<int>(pile->countCards());
    const FlightPlan plan = planFlight(total);
    if (segments.empty())
        return plan.flightTime;

    // Built in the order of `segments`, so that a launch's path number picks both the spline and
    // its segment.
    std::vector<Vel3D::Spline *> paths;
    for (const Segment &segment : segments)
        paths.push_back(buildPathSpline(segment, camera));

    // The piles take turns: the front one launches its uncovered cards and goes to the back, and
    // an empty one drops out. With two stacked cards on A and one on B, the order is A's upper
    // card, B's card, A's lower card.
    std::deque<Kartenstapel *> queue(piles.begin(), piles.end());
    std::size_t k = 0;
    while (!queue.empty() && k < plan.launches.size()) {
        Kartenstapel *pile = queue.front();
        queue.pop_front();
        // A copy taken before the launches, because taking a card off uncovers others; those wait
        // for the pile's next turn.
        const std::vector<Karte *> uncovered = pile->getTopCards();
        if (uncovered.empty())
            continue;
        queue.push_back(pile);
        for (Karte *card : uncovered) {
            // The launches can run out in the middle of a pile's uncovered cards.
            if (k >= plan.launches.size())
                break;
            const Launch &launch = plan.launches[k++];
            const Segment &segment = segments[static_cast<std::size_t>(launch.path)];
            takeOffTable(*card, *pile);
            card->attachFlyPath(std::make_unique<FlyPath>(paths[static_cast<std::size_t>(launch.path)], launch.wait,
                                                          launch.speed, segment.toSpeed, segment.params));
        }
    }

    // The times are waits that `playDueCues` counts down frame by frame.
    if (StyleManager::getInstance().getGameStyle())
        for (const float at : plan.cueTimes)
            pendingSounds.emplace_back(at, L"KARTEN_FLY_START");
    // Released only after the loop, since the fly paths created there are handed these pointers.
    for (Vel3D::Spline *path : paths)
        path->release();
    return plan.flightTime;
}

float Kartenmanager::flyCards(const std::wstring &name)
{
    const FlySpline *flight = FlySpline::find(name);
    if (!flight)
        return 0.0f;
    // The launch works on a copy of the pile list, so it does not depend on the table's own vector
    // staying unchanged.
    const std::vector<Kartenstapel *> pilesNow = piles;
    return flight->launchCards(m_deal.camera, pilesNow, m_timers.timedCues);
}

} // namespace Solitaire
