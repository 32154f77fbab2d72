// The cards the deal has not placed yet, in the order it draws from them.
//
// Each step of the deal takes, in list order, the free cards that pass a
// filter (its candidates), picks one of them and puts the others back behind
// the cards that did not pass; every candidate takes the step's user name.
// Done literally that is a pass over the whole list per dealt card. Here the
// filter is asked once per kind of card (suit and rank: it looks at nothing
// else), the list stays split by the last filter, so a step whose filter
// splits it the same way (above all one that every card passes) only picks
// from the back part, found through a tree of counts over the positions; a
// different split rebuilds the list once. A step that says its filter answers
// as the previous one did is not asked again, save for kinds of card that
// came since. The user names are given to the picked card at once and to the
// cards still free at the end (finish).
//
// The cards belong to the table; this only orders pointers to them. Nothing
// here draws random numbers or fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Solitaire {

class Karte;

class FreeCards {
public:
    // Whether a card of this suit and rank passes.
    using CardFilter = std::function<bool(std::int32_t suit, std::int32_t rank)>;

    // The list in this order (the shuffled deck).
    explicit FreeCards(const std::vector<Karte *> &order);

    bool empty() const { return m_alive == 0; }
    std::size_t size() const { return m_alive; }

    // Removes and gives the first card that passes, or null.
    Karte *takeFirst(const CardFilter &passes);

    // Starts a step: splits the list into the cards that do not pass and,
    // behind them, those that do (each part in list order) and gives the
    // number of those that do, the candidates. With none, nothing changes
    // and no name is given. Otherwise every candidate takes `userName` (the
    // ones that stay free, at the end). With `sameFilter`, `passes` answers
    // every kind as the filter of the previous call did.
    std::size_t selectCandidates(const CardFilter &passes, const std::wstring &userName,
                                 bool sameFilter = false);
    // Removes and gives candidate `index` (below the number selectCandidates
    // gave) of the current step.
    Karte *takeCandidate(std::size_t index);
    // Puts the card taken by takeCandidate back, in front of the other
    // candidates of the step.
    void putBackInFront(Karte *card);
    // Puts a card at the end of the list (it has its user name already).
    void append(Karte *card);

    // Gives the cards still free the name of the last step that had them
    // among its candidates. The list is not used afterwards.
    void finish();

private:
    struct Entry {
        Karte *card = nullptr; // null once taken
        std::uint32_t kind = 0;
        // The step at which the card's name was last set for certain.
        std::uint64_t namedAt = 0;
    };
    struct Kind {
        std::int32_t suit = 0;
        std::int32_t rank = 0;
        std::size_t alive = 0;
        bool passes = false;      // in the step being prepared
        std::uint64_t askedAt = 0; // the filter `passes` is the answer of
        bool splitPasses = false; // in the split the list stands in
        std::uint64_t lastStep = 0;
        std::size_t lastName = 0;
    };

    std::uint32_t kindOf(const Karte &card);
    // Gives the kinds the steps of the running run have passed their last
    // step and name, and ends the run.
    void closeRun();
    // Lays the list out anew from the cards in `order` (all live).
    void rebuild(std::vector<Entry> order);
    void remove(std::size_t position);
    // The position of the live entry with `rank` live entries before it.
    std::size_t positionOfLive(std::size_t rank) const;
    void addCount(std::size_t position, int delta);

    std::vector<Entry> m_entries;
    std::vector<std::int32_t> m_tree; // counts of live entries, Fenwick order
    std::vector<Kind> m_kinds;
    std::size_t m_alive = 0;
    std::size_t m_front = 0; // no live entry before this position
    bool m_split = false;    // the list stands split by splitPasses
    std::size_t m_candidates = 0;
    std::uint64_t m_step = 0;
    std::uint64_t m_filter = 1; // counts the filters asked; no kind has an answer yet
    std::vector<std::wstring> m_names;
    // A run: steps of one filter and one name over the same live kinds. Its
    // steps after the first ask nothing and touch no kind; the passing kinds
    // take the run's last step when it closes (a change of filter or name, a
    // kind dying or coming back, a card appended or taken first, finish).
    bool m_inRun = false;
};

} // namespace Solitaire
