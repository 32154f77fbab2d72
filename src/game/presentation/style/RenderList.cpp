/*
 * Takes a reference on each non-null object at add and gives it back in the destructor; sort moves
 * only raw pointers and leaves the counts alone.
 */
#include "game/presentation/style/RenderList.h"

#include <algorithm>

namespace Solitaire {

RenderList::~RenderList()
{
    for (RenderItem &item : items)
        item.object->release();
}

void RenderList::add(RenderObjekt *object, float sortKey)
{
    if (!object)
        return;
    object->addRef();
    items.push_back(RenderItem{object, sortKey});
}

void RenderList::sort()
{
    std::stable_sort(items.begin(), items.end(),
                     [](const RenderItem &a, const RenderItem &b) { return a.sortKey < b.sortKey; });
}

} // namespace Solitaire
