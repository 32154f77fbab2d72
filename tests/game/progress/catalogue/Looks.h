// Looks to choose from and a moment to date by, for the tests, benchmarks
// and fuzz targets of playing a variant.
#pragma once

#include "game/presentation/style/Background.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"
#include "platform/base/LocalTime.h"

#include <initializer_list>

namespace cataloguetest {

// For each name a card set (of the group "DEFAULT"), a game style and a
// background without pictures, registered with the style manager; the group
// "DEFAULT" becomes current.
inline void addLooks(std::initializer_list<const wchar_t *> names)
{
    Solitaire::StyleManager &styles = Solitaire::StyleManager::getInstance();
    for (const wchar_t *name : names) {
        auto *set = new Solitaire::Kartenset(name);
        styles.addKartenset(set);
        set->release();
        auto *gameStyle = new Solitaire::GameStyle(name);
        styles.addGameStyle(gameStyle);
        gameStyle->release();
        auto *background = new Solitaire::Background(name);
        styles.addBackground(background);
        background->release();
    }
    styles.selectKartensetSet(L"DEFAULT");
}

// 14:05 on 13 December 2026.
inline platform::LocalTime fixedMoment()
{
    platform::LocalTime moment;
    moment.year = 2026;
    moment.month = 12;
    moment.day = 13;
    moment.hour = 14;
    moment.minute = 5;
    return moment;
}

} // namespace cataloguetest
