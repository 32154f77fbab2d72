/*
 * Hands out the undealt cards by filter while keeping their order, without walking the list for
 * each dealt card. A step begins with selectCandidates, which moves the passing cards to the back;
 * takeCandidate then finds one by counting live entries in a Fenwick tree, and putBackInFront can
 * return it. Taken cards leave null entries behind until rebuild packs the list. Names are tracked
 * per kind of card as step numbers, and finish turns them into user names on the cards that
 * remain.
 */
#include "game/cardtable/table/FreeCards.h"

#include "game/cardtable/model/Karte.h"

#include <utility>

namespace Solitaire {

FreeCards::FreeCards(const std::vector<Karte *> &order)
{
    std::vector<Entry> entries;
    entries.reserve(order.size());
    for (Karte *card : order) {
        const std::uint32_t kind = kindOf(*card);
        ++m_kinds[kind].alive;
        entries.push_back({card, kind, 0});
    }
    m_alive = entries.size();
    rebuild(std::move(entries));
}

// Finds or adds the kind by a linear search. Kinds are not removed, so an index stays valid, but
// adding one may move the vector; callers therefore keep the index and not a reference.
std::uint32_t FreeCards::kindOf(const Karte &card)
{
    for (std::size_t k = 0; k < m_kinds.size(); ++k)
        if (m_kinds[k].suit == card.getFarbe() && m_kinds[k].rank == card.getWert())
            return static_cast<std::uint32_t>(k);
    Kind kind;
    kind.suit = card.getFarbe();
    kind.rank = card.getWert();
    m_kinds.push_back(kind);
    return static_cast<std::uint32_t>(m_kinds.size() - 1);
}

void FreeCards::rebuild(std::vector<Entry> order)
{
    m_entries = std::move(order);
    // Room for a few cards put back at the end without a rebuild.
    const std::size_t size = m_entries.size() + m_entries.size() / 4 + 16;
    // The tree counts from 1, hence the extra element. 40 entries give 40 + 10 + 16 = 66
    // positions, which leaves room for 26 appended cards.
    m_tree.assign(size + 1, 0);
    for (std::size_t i = 1; i <= size; ++i) {
        if (i <= m_entries.size() && m_entries[i - 1].card)
            m_tree[i] += 1;
        // i & (~i + 1) is the lowest set bit: 6 has bit 2, so its count goes on to 8. Going
        // upwards, each node is complete before it is passed on, and the tree is built in one
        // linear pass.
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= size)
            m_tree[parent] += m_tree[i];
    }
    m_front = 0;
    while (m_front < m_entries.size() && !m_entries[m_front].card)
        ++m_front;
}

void FreeCards::addCount(std::size_t position, int delta)
{
    for (std::size_t i = position + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += delta;
}

// Goes down the tree in halving steps, skipping a block while it holds fewer live entries than
// still wanted. With entries live, taken, live, live and rank 1, two are wanted: the block of the
// first two holds one and is skipped, the next position holds the other, so index 2 comes back.
// `rank` must be below m_alive.
std::size_t FreeCards::positionOfLive(std::size_t rank) const
{
    std::size_t step = 1;
    while (step * 2 < m_tree.size())
        step *= 2;
    std::size_t position = 0;
    auto remaining = static_cast<std::int64_t>(rank) + 1;
    for (; step > 0; step /= 2) {
        if (position + step < m_tree.size() && m_tree[position + step] < remaining) {
            position += step;
            remaining -= m_tree[position];
        }
    }
    return position; // the 1-based position + 1, as an index
}

void FreeCards::remove(std::size_t position)
{
    // The entry stays in place with a null card, so no other position shifts. The run must end
    // before the count drops, because closeRun passes over kinds with no live card.
    Entry &entry = m_entries[position];
    if (m_kinds[entry.kind].alive == 1)
        closeRun();
    --m_kinds[entry.kind].alive;
    --m_alive;
    entry.card = nullptr;
    addCount(position, -1);
    while (m_front < m_entries.size() && !m_entries[m_front].card)
        ++m_front;
}

Karte *FreeCards::takeFirst(const CardFilter &passes)
{
    // The card taken here may be a candidate of the last split, and m_candidates is not adjusted
    // for it; ending the run stops selectCandidates from reusing that count.
    closeRun();
    for (std::size_t position = m_front; position < m_entries.size(); ++position) {
        Karte *card = m_entries[position].card;
        if (card && passes(card->getFarbe(), card->getWert())) {
            remove(position);
            return card;
        }
    }
    return nullptr;
}

// Steps inside a run only raise m_step. Here the passing kinds catch up with it; their lastName
// was already set by the run's first step.
void FreeCards::closeRun()
{
    if (!m_inRun)
        return;
    m_inRun = false;
    for (Kind &kind : m_kinds)
        if (kind.alive > 0 && kind.passes)
            kind.lastStep = m_step;
}

std::size_t FreeCards::selectCandidates(const CardFilter &passes,
                                        const std::wstring &userName, bool sameFilter)
{
    // The candidates left by the step before are every live card of a
    // passing kind, each kind answered as before.
    if (m_inRun && sameFilter && m_candidates > 0 && m_names.back() == userName) {
        ++m_step;
        return m_candidates;
    }
    closeRun();
    // A new filter number makes all stored answers stale at once. With the same filter, only kinds
    // whose askedAt differs are asked, such as one added since.
    if (!sameFilter)
        ++m_filter;
    std::size_t count = 0;
    bool splitAlike = m_split;
    for (Kind &kind : m_kinds) {
        if (kind.alive == 0)
            continue;
        if (kind.askedAt != m_filter) {
            kind.passes = passes(kind.suit, kind.rank);
            kind.askedAt = m_filter;
        }
        if (kind.passes)
            count += kind.alive;
        if (kind.passes != kind.splitPasses)
            splitAlike = false;
    }
    m_candidates = count;
    if (count == 0)
        return 0;

    // If every live card passes, the whole list is already the back part and its order must stay,
    // so nothing is moved.
    if (!splitAlike && count != m_alive) {
        std::vector<Entry> order;
        order.reserve(m_alive);
        for (const bool passing : {false, true})
            for (const Entry &entry : m_entries)
                if (entry.card && m_kinds[entry.kind].passes == passing)
                    order.push_back(entry);
        rebuild(std::move(order));
    }
    m_split = true;
    ++m_step;
    // Equal names in a row share one entry, and the kinds store its index.
    if (m_names.empty() || m_names.back() != userName)
        m_names.push_back(userName);
    for (Kind &kind : m_kinds) {
        if (kind.alive == 0)
            continue;
        kind.splitPasses = kind.passes;
        if (kind.passes) {
            kind.lastStep = m_step;
            kind.lastName = m_names.size() - 1;
        }
    }
    m_inRun = true;
    return count;
}

Karte *FreeCards::takeCandidate(std::size_t index)
{
    // The candidates are the last live entries.
    const std::size_t position = positionOfLive(m_alive - m_candidates + index);
    Karte *card = m_entries[position].card;
    remove(position);
    --m_candidates;
    return card;
}

void FreeCards::putBackInFront(Karte *card)
{
    const std::uint32_t kind = kindOf(*card);
    if (m_kinds[kind].alive == 0)
        closeRun();
    // The number of live cards that are not candidates, which is also the place in the packed list
    // where the card goes.
    const std::size_t before = m_alive - m_candidates;
    std::vector<Entry> order;
    order.reserve(m_alive + 1);
    for (const Entry &entry : m_entries) {
        if (!entry.card)
            continue;
        if (order.size() == before)
            order.push_back({card, kind, m_step});
        order.push_back(entry);
    }
    // Reached when no other candidate is left, so that the loop found no entry to put the card
    // before.
    if (order.size() == before)
        order.push_back({card, kind, m_step});
    ++m_kinds[kind].alive;
    ++m_alive;
    ++m_candidates;
    rebuild(std::move(order));
}

void FreeCards::append(Karte *card)
{
    // m_candidates does not count the new card, so the next step has to count afresh.
    closeRun();
    const std::uint32_t kind = kindOf(*card);
    // Behind the candidates of the split, a card that would not be one
    // (or of a kind the split never looked at) undoes the split.
    if (m_kinds[kind].alive == 0 || !m_kinds[kind].splitPasses)
        m_split = false;
    ++m_kinds[kind].alive;
    ++m_alive;
    if (m_entries.size() + 1 < m_tree.size()) {
        m_entries.push_back({card, kind, m_step});
        addCount(m_entries.size() - 1, 1);
        while (m_front < m_entries.size() && !m_entries[m_front].card)
            ++m_front;
        return;
    }
    // The tree has no position left. Packing the live cards drops the taken entries, and rebuild
    // makes new room.
    std::vector<Entry> order;
    order.reserve(m_alive);
    for (const Entry &entry : m_entries)
        if (entry.card)
            order.push_back(entry);
    order.push_back({card, kind, m_step});
    rebuild(std::move(order));
}

void FreeCards::finish()
{
    closeRun();
    for (const Entry &entry : m_entries) {
        const Kind &kind = m_kinds[entry.kind];
        // A card put back at step 7 keeps its own name if its kind last passed at step 7, and
        // takes the kind's name if that passed again at step 8. Kinds that never passed have step
        // 0 and name nothing.
        if (entry.card && kind.lastStep > entry.namedAt)
            entry.card->setUserName(m_names[kind.lastName]);
    }
}

} // namespace Solitaire
