// The list a draw pass or a pick fills: every queued object with its sort
// key, drawn (or searched) in ascending key order.
//
// An item holds one reference to its object from add until the list goes.
// The stamp is the pass's tick count; cards key their draw order by it.
#pragma once

#include "game/presentation/style/RenderObjekt.h"

#include <cstdint>
#include <vector>

namespace Solitaire {

struct RenderItem {
    RenderItem() = default;
    RenderItem(RenderObjekt *object, float sortKey) : object(object), sortKey(sortKey) {}

    RenderObjekt *object = nullptr;
    float sortKey = 0.0f;
};

class RenderList {
public:
    // What a draw pass asks for (the pass flags).
    static constexpr std::uint32_t PASS_CARDS = 1;
    static constexpr std::uint32_t PASS_PARTICLES = 2;
    static constexpr std::uint32_t PASS_PILES = 4;
    static constexpr std::uint32_t PASS_BACKGROUND = 8;

    explicit RenderList(std::int32_t stamp = 0) : stamp(stamp) {}
    ~RenderList();
    RenderList(const RenderList &) = delete;
    RenderList &operator=(const RenderList &) = delete;

    // Queues the object (one reference held) with its key.
    void add(RenderObjekt *object, float sortKey);
    // Makes room for that many items in all.
    void reserve(std::size_t count) { items.reserve(count); }
    // Ascending by key; equal keys keep their queuing order.
    void sort();
    const std::vector<RenderItem> &getItems() const { return items; }

    std::int32_t stamp;

private:
    std::vector<RenderItem> items;
};

} // namespace Solitaire
