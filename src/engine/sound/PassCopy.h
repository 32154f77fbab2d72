// The copy of a list that one pass of the sound update walks while the
// slots it runs may change the list, in storage kept from pass to pass: the
// update runs sixty times a second, and the copies it took would otherwise
// each be an allocation. A pass inside a pass (a slot that runs the update
// again) copies into storage of its own.
#pragma once

#include <vector>

namespace Vel3DNew {

template <class T>
class PassCopy {
public:
    class Pass {
    public:
        explicit Pass(PassCopy &owner)
            : m_owner(owner), m_nested(owner.m_busy), m_items(m_nested ? m_own : owner.m_kept)
        {
            owner.m_busy = true;
        }
        template <class Range>
        Pass(PassCopy &owner, const Range &list) : Pass(owner)
        {
            m_items.assign(list.begin(), list.end());
        }
        ~Pass()
        {
            // The references go now; the storage stays for the next pass.
            m_items.clear();
            if (!m_nested)
                m_owner.m_busy = false;
        }
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;

        std::vector<T> &items() { return m_items; }
        const std::vector<T> &items() const { return m_items; }

    private:
        PassCopy &m_owner;
        const bool m_nested;
        std::vector<T> m_own;
        std::vector<T> &m_items;
    };

private:
    std::vector<T> m_kept;
    bool m_busy = false;
};

} // namespace Vel3DNew
