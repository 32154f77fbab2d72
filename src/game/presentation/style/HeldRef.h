// Replacing a held reference to a reference-counted object.
//
// exchangeRef adds a reference to the new object before it releases the old
// one, so exchanging an object with itself never deletes it. Null on either
// side is allowed.
#pragma once

namespace Solitaire {

template <class T>
void exchangeRef(T *&held, T *next)
{
    if (next)
        next->addRef();
    T *old = held;
    held = next;
    if (old)
        old->release();
}

} // namespace Solitaire
