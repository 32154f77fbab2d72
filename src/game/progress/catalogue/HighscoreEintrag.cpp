/*
 * Builds highscore entries from a finished game or from a stored element, writes them back, and
 * keeps them in a list that owns one reference to each. The list does not order or shorten itself:
 * a new entry is adopted at the end, then sort and cut are called in that order.
 */
#include "game/progress/catalogue/HighscoreEintrag.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/TextConvert.h"
#include "game/progress/Statistik.h"
#include "platform/base/LocalTime.h"

#include <algorithm>

namespace Solitaire {

namespace {

// SCORE keeps every float exactly.
constexpr int kScoreDigits = 9;

} // namespace

HighscoreEintrag::HighscoreEintrag(const std::wstring &player, float score_, const std::wstring &gameName_,
                                   Statistik *statistik)
    : NamedObject(player), score(score_), gameName(gameName_), m_statistik(statistik)
{
    takeMoment();
    if (m_statistik)
        m_statistik->addRef();
}

HighscoreEintrag::HighscoreEintrag(const Vel3D::XMLNode &node) : NamedObject(node)
{
    takeMoment();
    Vel3D::checkNames(node, {L"NAME", L"GAME_NAME", L"SCORE", L"DATE"}, {L"STATISTIK"});
    Vel3D::readFloat(node, L"SCORE", score);
    std::wstring date;
    if (Vel3D::readText(node, L"DATE", date)) {
        // The order must match the one save writes. A text of "14 30 5" sets hour, minute and day,
        // while month and year stay at the present moment.
        std::int32_t *const fields[] = {&hour, &minute, &day, &month, &year};
        const std::vector<std::wstring> pieces = Vel3D::splitWords(date, L" ");
        if (pieces.size() > std::size(fields))
            Vel3D::warnAt(node, L"DATE holds more than five numbers; the rest is left out");
        for (std::size_t i = 0; i < pieces.size() && i < std::size(fields); ++i)
            Vel3D::intFromText(node, L"DATE", pieces[i], *fields[i]);
    }
    Vel3D::readText(node, L"GAME_NAME", gameName);
    // The new object's first reference belongs to this entry, so no addRef follows, unlike in the
    // other constructor.
    if (const Vel3D::XMLNode *statistik = node.getChild(L"STATISTIK"))
        m_statistik = new Statistik(*statistik);
}

HighscoreEintrag::~HighscoreEintrag()
{
    if (m_statistik)
        m_statistik->release();
}

void HighscoreEintrag::takeMoment()
{
    // The clock is read once, so all five fields belong to the same minute even around midnight.
    const platform::LocalTime now = platform::getLocalTime();
    year = now.year;
    month = now.month;
    day = now.day;
    hour = now.hour;
    minute = now.minute;
}

void HighscoreEintrag::save(Vel3D::XMLNode &node)
{
    NamedObject::save(node);
    node.addAttribute(new Vel3D::XMLAttribute(L"GAME_NAME", gameName));
    auto *scoreAttribute = node.addAttribute(new Vel3D::XMLAttribute(L"SCORE"));
    scoreAttribute->setValue(score, kScoreDigits);
    std::wstring date;
    for (std::int32_t field : {hour, minute, day, month, year}) {
        // The text is empty only before the first field, so blanks fall between numbers and not at
        // the ends. Hour 9 and minute 5 begin it as "9 5", without leading zeros.
        if (!date.empty())
            date += L' ';
        date += std::to_wstring(field);
    }
    node.addAttribute(new Vel3D::XMLAttribute(L"DATE", date));
    if (m_statistik)
        m_statistik->save(*node.addChild(new Vel3D::XMLNode(L"STATISTIK")));
}

// No addRef here: the caller's reference becomes the list's, and a caller that goes on using the
// entry on its own account needs another.
void HighscoreList::adopt(HighscoreEintrag *entry) { m_entries.push_back(entry); }

void HighscoreList::sort()
{
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const HighscoreEintrag *a, const HighscoreEintrag *b) { return a->score > b->score; });
}

void HighscoreList::cut(std::size_t most)
{
    // Entries go from the back, so on an unsorted list this would drop the latest adopted instead
    // of the lowest scores. With six entries and a limit of 5, one is released.
    while (m_entries.size() > most) {
        HighscoreEintrag *last = m_entries.back();
        m_entries.pop_back();
        last->release();
    }
}

bool HighscoreList::remove(HighscoreEintrag *entry)
{
    // The match is by object, not by player or score, so an equal-looking entry is not taken.
    const auto it = std::find(m_entries.begin(), m_entries.end(), entry);
    if (it == m_entries.end())
        return false;
    m_entries.erase(it);
    // This may destroy the entry, so the caller must not touch it afterwards without a reference
    // of its own.
    entry->release();
    return true;
}

void HighscoreList::clear()
{
    // Swapped out first, so the list is already empty while the entries are released.
    std::vector<HighscoreEintrag *> entries;
    entries.swap(m_entries);
    for (HighscoreEintrag *entry : entries)
        entry->release();
}

} // namespace Solitaire
