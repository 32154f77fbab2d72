// The links of a card to the cards it lies on and the cards lying on it, the
// runs they make, the offsets that keep a lifted group in shape, and the
// draw-order key.
#include "game/cardtable/model/Karte.h"

#include "game/cardtable/model/Kartenstapel.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <utility>

namespace Solitaire {

namespace {

// The run being collected, each card once with its least distance. Where
// each card stands is searched while the run is short and looked up once it
// is long (a face-up pile of thousands of cards is one run).
class RunCollector {
public:
    explicit RunCollector(Karte *start)
    {
        // Most runs are a card or a short column: room for those at once
        // instead of a new block at each doubling.
        m_run.reserve(16);
        m_run.emplace_back(start, 0);
    }

    // Adds the card at that distance unless it is there already (then its
    // distance is the lesser one) or `left` is used up; true when added.
    bool reach(Karte *card, std::int32_t distance, std::uint32_t &left)
    {
        const std::size_t at = find(card);
        if (at < m_run.size()) {
            m_run[at].second = std::min(m_run[at].second, distance);
            return false;
        }
        if (left == 0)
            return false;
        m_run.emplace_back(card, distance);
        if (!m_where.empty())
            m_where.emplace(card, m_run.size() - 1);
        --left;
        return true;
    }
    Karte::Run &run() { return m_run; }

private:
    std::size_t find(const Karte *card)
    {
        constexpr std::size_t kShortRun = 32;
        if (m_run.size() <= kShortRun) {
            for (std::size_t i = 0; i < m_run.size(); ++i)
                if (m_run[i].first == card)
                    return i;
            return m_run.size();
        }
        if (m_where.empty())
            for (std::size_t i = 0; i < m_run.size(); ++i)
                m_where.emplace(m_run[i].first, i);
        const auto found = m_where.find(card);
        return found != m_where.end() ? found->second : m_run.size();
    }

    Karte::Run m_run;
    std::unordered_map<const Karte *, std::size_t> m_where;
};

} // namespace

Karte::Run Karte::collectLinked(bool breadthMode, std::int32_t maxBelow, std::int32_t maxAbove)
{
    RunCollector collector(this);
    Run &result = collector.run();
    std::uint32_t belowLeft = static_cast<std::uint32_t>(maxBelow);
    std::uint32_t aboveLeft = static_cast<std::uint32_t>(maxAbove);
    auto reach = [&collector](Karte *card, std::int32_t distance, std::uint32_t &left) {
        return collector.reach(card, distance, left);
    };
    // Reaching a card changes only the run, never a card's links: they are
    // walked where they are.
    if (breadthMode) {
        for (std::size_t i = 0; i < result.size(); ++i) {
            Karte *card = result[i].first;
            const std::int32_t distance = result[i].second + 1;
            if (maxBelow != 0)
                for (Karte *below : card->cardsBelow)
                    reach(below, distance, belowLeft);
            if (maxAbove != 0)
                for (Karte *above : card->cardsAbove)
                    reach(above, distance, aboveLeft);
        }
        return std::move(result);
    }
    // One queue per direction, taking turns: above first, then below.
    using Queue = std::deque<std::pair<Karte *, std::int32_t>>;
    Queue aboveQueue{{this, 0}}, belowQueue{{this, 0}};
    auto step = [&reach](Queue &queue, std::vector<Karte *> Karte::*links, std::int32_t max, std::uint32_t &left) {
        if (queue.empty())
            return;
        auto [card, distance] = queue.front();
        queue.pop_front();
        if (max != 0)
            for (Karte *linked : card->*links)
                if (reach(linked, distance + 1, left))
                    queue.emplace_back(linked, distance + 1);
    };
    while (!aboveQueue.empty() || !belowQueue.empty()) {
        step(aboveQueue, &Karte::cardsAbove, maxAbove, aboveLeft);
        step(belowQueue, &Karte::cardsBelow, maxBelow, belowLeft);
    }
    return std::move(result);
}

void Karte::detach(bool bridge, bool below, bool above)
{
    const std::vector<Karte *> formerBelow = cardsBelow;
    const std::vector<Karte *> formerAbove = cardsAbove;
    if (bridge && below && above) {
        unlinkAll();
        for (Karte *lower : formerBelow)
            for (Karte *upper : formerAbove)
                lower->linkAbove(upper);
    } else {
        if (below && !(bridge && above))
            for (Karte *lower : formerBelow)
                lower->unlinkAbove(this);
        if (above)
            for (Karte *upper : formerAbove)
                unlinkAbove(upper);
    }
    updateOffsets();
}

void Karte::cutLinks(const std::vector<Karte *> &set, bool keepInside)
{
    auto cut = [&set, keepInside](const Karte *card) {
        const bool inside = std::find(set.begin(), set.end(), card) != set.end();
        return keepInside ? !inside : inside;
    };
    for (Karte *lower : std::vector<Karte *>(cardsBelow))
        if (cut(lower))
            lower->unlinkAbove(this);
    for (Karte *upper : std::vector<Karte *>(cardsAbove))
        if (cut(upper))
            unlinkAbove(upper);
}

void Karte::updateOffsets()
{
    const D3DXVECTOR2 own = getPosition(false);
    offsetsBelow.clear();
    for (const Karte *lower : cardsBelow)
        offsetsBelow.push_back(lower->getPosition(false) - own);
    offsetsAbove.clear();
    for (const Karte *upper : cardsAbove)
        offsetsAbove.push_back(upper->getPosition(false) - own);
}

void Karte::relayout(float speed)
{
    if (pile) {
        pile->layout(speed, {});
        return;
    }
    Run linked = collectLinked(true, -1, -1);
    std::stable_sort(linked.begin(), linked.end(),
                     [](const auto &a, const auto &b) { return a.second < b.second; });
    for (const auto &[card, distance] : linked) {
        (void)distance;
        if (card->offsetsBelow.size() != card->cardsBelow.size() ||
            card->offsetsAbove.size() != card->cardsAbove.size())
            card->updateOffsets();
        const D3DXVECTOR2 own = card->getPosition(false);
        for (std::size_t k = 0; k < card->cardsBelow.size(); ++k)
            card->cardsBelow[k]->moveTo(own + card->offsetsBelow[k], speed, 0.0f);
        for (std::size_t k = 0; k < card->cardsAbove.size(); ++k)
            card->cardsAbove[k]->moveTo(own + card->offsetsAbove[k], speed, 0.0f);
    }
}

float Karte::computeSortKey(std::int32_t stamp)
{
    if (stamp == sortStamp || revealDelay > 0.0f)
        return sortKey;
    // The largest key below; a card below of the other liftedness is looked
    // through to the cards under it. Each card is examined once per key it
    // helps to compute. The cards below are walked with a stack of our own
    // rather than by recursion, as a chain may be thousands of cards long;
    // a card on its frame's walk carries that frame's visit mark, so the
    // walk never searches a list of the cards seen.
    struct Frame {
        Karte *card;
        std::size_t pendingBase;
        std::uint64_t mark;
        bool anyBelow;
        float highest;
    };
    thread_local std::vector<Frame> frames;
    thread_local std::vector<Karte *> pending;
    thread_local std::uint64_t lastMark = 0;
    const std::size_t outerFrames = frames.size(), outerPending = pending.size();
    auto begin = [&](Karte *card) {
        card->sortStamp = stamp;
        card->sortVisit = ++lastMark;
        frames.push_back(Frame{card, pending.size(), lastMark, false, 0.0f});
        pending.insert(pending.end(), card->cardsBelow.begin(), card->cardsBelow.end());
    };
    auto fold = [](Frame &frame, float key) {
        frame.highest = frame.anyBelow ? std::max(frame.highest, key) : key;
        frame.anyBelow = true;
    };
    begin(this);
    while (true) {
        Frame &frame = frames.back();
        if (pending.size() > frame.pendingBase) {
            Karte *lower = pending.back();
            pending.pop_back();
            if (lower->sortVisit == frame.mark)
                continue;
            lower->sortVisit = frame.mark;
            if ((lower->lifted != 0) != (frame.card->lifted != 0))
                pending.insert(pending.end(), lower->cardsBelow.begin(), lower->cardsBelow.end());
            else if (lower->sortStamp == stamp || lower->revealDelay > 0.0f)
                fold(frame, lower->sortKey);
            else
                begin(lower);
            continue;
        }
        // On cards: above the highest of them (also for a card that has left
        // its pile); on none: the pile's render index, or without a pile the
        // card's place in its chain.
        Karte &card = *frame.card;
        float base = frame.highest;
        if (card.cardsBelow.empty())
            base = card.pile ? card.pile->renderIndex : static_cast<float>(card.chainIndex);
        card.sortKey = (card.lifted != 0 ? 1000.0f : 0.0f) + base + (1.0f - card.position.progress) * 50.0f + 1.0f;
        frames.pop_back();
        if (frames.size() == outerFrames)
            break;
        fold(frames.back(), card.sortKey);
    }
    pending.resize(outerPending);
    return sortKey;
}

} // namespace Solitaire
