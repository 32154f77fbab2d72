// Typed signals and slot objects.
//
// A signal (signal0 .. signal6) is a field of its owner. Member functions of
// slot objects (classes deriving from has_slots<>) connect to it; emit() calls
// them synchronously in the order of connection.
//
// Ownership: a signal owns its connections. A slot object owns nothing of the
// signals; it only remembers which signals hold connections to it, so that its
// destructor can remove them. A connection therefore never outlives either end.
//
// Emission works on a snapshot of the connection list taken before the first
// slot runs; every snapshot entry is looked up again in the live list, so a
// connection removed during the emission is skipped and a connection added
// during it waits for the next emission. A slot may destroy the emitting
// signal (for example by deleting its owner): the emission then stops without
// touching the signal again. An exception thrown by a slot leaves the emission
// at once and reaches the emitter.
//
// Connecting and disconnecting cost about the same whatever the number of
// other connections (a slot object's destruction touches only its own
// entries; a long list keeps an index by slot object), and an emission is
// linear in the connections.
//
// Everything runs on one thread; the lock of the single_threaded policy does
// nothing but is still taken in pairs at the documented points.
//
// Memory: most signals of a window or a named object are never connected,
// and most slot objects are never connected to; both keep their lists on
// the heap, made at the first connection and kept until they go, so an
// unconnected signal or slot object holds a pointer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace sigslot {

class single_threaded {
public:
    single_threaded() = default;
    single_threaded(const single_threaded &) = default;
    single_threaded &operator=(const single_threaded &) = default;
    virtual ~single_threaded() = default;
    virtual void lock() {}
    virtual void unlock() {}
};

template <class mt_policy>
class lock_scope {
public:
    explicit lock_scope(mt_policy *mtx) : m_mutex(mtx) { m_mutex->lock(); }
    ~lock_scope() { m_mutex->unlock(); }
    lock_scope(const lock_scope &) = delete;
    lock_scope &operator=(const lock_scope &) = delete;

private:
    mt_policy *m_mutex;
};

template <class mt_policy = single_threaded>
class has_slots;

// What a slot object sees of a signal.
template <class mt_policy = single_threaded>
class _signal_base : public mt_policy {
public:
    virtual void forget_slot_object(has_slots<mt_policy> *pslot) = 0;
    virtual void copy_connections(const has_slots<mt_policy> *poldslot, has_slots<mt_policy> *pnewslot) = 0;
};

template <class mt_policy>
class has_slots : public mt_policy {
public:
    using sender_set = std::set<_signal_base<mt_policy> *>;

    has_slots() = default;
    // A copy starts connected to nothing; the source keeps its connections.
    has_slots(const has_slots &other) : mt_policy(other) {}
    has_slots &operator=(const has_slots &) { return *this; }

    ~has_slots() override { disconnect_senders(); }

    void add_sender(_signal_base<mt_policy> *sender)
    {
        lock_scope<mt_policy> lock(this);
        if (!m_senders)
            m_senders = std::make_unique<sender_set>();
        m_senders->insert(sender);
    }

    void remove_sender(_signal_base<mt_policy> *sender)
    {
        lock_scope<mt_policy> lock(this);
        if (m_senders)
            m_senders->erase(sender);
    }

    void disconnect_senders()
    {
        lock_scope<mt_policy> lock(this);
        if (!m_senders)
            return;
        // forget_slot_object never calls back into this object, so the set
        // stays unchanged while it is walked.
        for (auto *sender : *m_senders)
            sender->forget_slot_object(this);
        m_senders->clear();
    }

    // Name used elsewhere in the code base for disconnect_senders.
    void disconnect_all() { disconnect_senders(); }

    // The signals currently holding a connection to this object.
    const sender_set &connected_signals() const
    {
        static const sender_set none;
        return m_senders ? *m_senders : none;
    }

private:
    // Made at the first connection.
    std::unique_ptr<sender_set> m_senders;
};

namespace detail {
// Serial numbers let an emission tell a live connection from a newer one that
// happens to reuse the address of a connection deleted during the emission.
inline std::uint64_t next_connection_serial()
{
    static std::uint64_t counter = 0;
    return ++counter;
}
} // namespace detail

template <class mt_policy, class... Args>
class _connection_base_n {
public:
    _connection_base_n() : m_serial(detail::next_connection_serial()) {}
    _connection_base_n(const _connection_base_n &) : m_serial(detail::next_connection_serial()) {}
    _connection_base_n &operator=(const _connection_base_n &) = delete;

    virtual has_slots<mt_policy> *slot_object() const = 0;
    virtual void invoke(Args... args) = 0;
    virtual _connection_base_n *make_copy() = 0;
    virtual _connection_base_n *make_copy_for(has_slots<mt_policy> *pnewdest) = 0;
    virtual ~_connection_base_n() = default;

    std::uint64_t serial() const { return m_serial; }

private:
    std::uint64_t m_serial;
};

template <class dest_type, class mt_policy, class... Args>
class _connection_n : public _connection_base_n<mt_policy, Args...> {
public:
    using method_type = void (dest_type::*)(Args...);

    _connection_n(dest_type *pobject, method_type pmemfun) : object(pobject), method(pmemfun) {}

    has_slots<mt_policy> *slot_object() const override
    {
        return object ? static_cast<has_slots<mt_policy> *>(object) : nullptr;
    }

    void invoke(Args... args) override { (object->*method)(static_cast<Args>(args)...); }

    _connection_base_n<mt_policy, Args...> *make_copy() override { return new _connection_n(object, method); }

    _connection_base_n<mt_policy, Args...> *make_copy_for(has_slots<mt_policy> *pnewdest) override
    {
        dest_type *target = pnewdest ? static_cast<dest_type *>(pnewdest) : nullptr;
        return new _connection_n(target, method);
    }

    dest_type *object;
    method_type method;
};

template <class mt_policy, class... Args>
class _signal_base_n : public _signal_base<mt_policy> {
public:
    using connection_type = _connection_base_n<mt_policy, Args...>;
    using connections_list = std::vector<connection_type *>;

    _signal_base_n() = default;

    _signal_base_n(const _signal_base_n &other) : _signal_base<mt_policy>(other)
    {
        lock_scope<mt_policy> lock(this);
        if (other.empty())
            return;
        body().slots.reserve(other.connection_count());
        for (auto *conn : other.m_body->slots) {
            if (!conn)
                continue;
            conn->slot_object()->add_sender(this);
            append(conn->make_copy());
        }
    }

    _signal_base_n &operator=(const _signal_base_n &) = delete;

    ~_signal_base_n() override
    {
        // Tell every running emission of this signal that it is gone.
        for (EmitGuard *g = m_body ? m_body->emit_guard : nullptr; g; g = g->outer)
            g->destroyed = true;
        clear_connections();
    }

    void disconnect(has_slots<mt_policy> *pclass)
    {
        lock_scope<mt_policy> lock(this);
        if (remove_connections_of(pclass) > 0)
            pclass->remove_sender(this);
    }

    void clear_connections()
    {
        lock_scope<mt_policy> lock(this);
        if (!m_body)
            return;
        connections_list doomed;
        doomed.swap(m_body->slots);
        m_body->index.reset();
        m_body->removed = 0;
        for (auto *conn : doomed) {
            if (!conn)
                continue;
            if (auto *obj = conn->slot_object())
                obj->remove_sender(this);
            delete conn;
        }
    }

    // Name used elsewhere in the code base for clear_connections.
    void disconnect_all() { clear_connections(); }

    void forget_slot_object(has_slots<mt_policy> *pslot) override
    {
        lock_scope<mt_policy> lock(this);
        remove_connections_of(pslot);
    }

    void copy_connections(const has_slots<mt_policy> *poldslot, has_slots<mt_policy> *pnewslot) override
    {
        lock_scope<mt_policy> lock(this);
        // The copies follow in the order of the originals.
        for (const std::size_t position : positions_of(poldslot))
            append(m_body->slots[position]->make_copy_for(pnewslot));
    }

    std::size_t connection_count() const { return m_body ? m_body->slots.size() - m_body->removed : 0; }
    bool empty() const { return connection_count() == 0; }

protected:
    // One per running emission of this signal, innermost first.
    struct EmitGuard {
        bool destroyed = false;
        EmitGuard *outer = nullptr;
    };

    void emit_all(Args... args)
    {
        if (empty())
            return;
        // Kept until the signal goes: only the destructor deletes it, and a
        // slot that destroys the signal ends the emission before it is
        // touched again.
        Body &b = *m_body;

        // Positions stay put while an emission runs (the list is squeezed
        // only between emissions), so an entry is still live when its
        // position holds a connection of the same serial number.
        // A signal with a few slots (nearly all) keeps its snapshot on the
        // stack: the main loop emits dozens of signals a frame.
        struct Snapshot {
            std::size_t position;
            std::uint64_t serial;
        };
        constexpr std::size_t kOnStack = 8;
        Snapshot onStack[kOnStack];
        std::vector<Snapshot> onHeap;
        Snapshot *snapshot = onStack;
        if (b.slots.size() > kOnStack) {
            onHeap.resize(b.slots.size());
            snapshot = onHeap.data();
        }
        std::size_t taken = 0;
        for (std::size_t i = 0; i < b.slots.size(); ++i)
            if (const connection_type *conn = b.slots[i])
                snapshot[taken++] = {i, conn->serial()};

        EmitGuard guard;
        guard.outer = b.emit_guard;
        b.emit_guard = &guard;

        // Restores the guard chain however the emission ends, unless the
        // signal died under it (then there is nothing left to restore).
        struct Restore {
            _signal_base_n *sig;
            EmitGuard *g;
            ~Restore()
            {
                if (!g->destroyed) {
                    sig->m_body->emit_guard = g->outer;
                    sig->squeeze_if_sparse();
                    sig->unlock();
                }
            }
        } restore{this, &guard};
        this->lock();

        for (std::size_t n = 0; n < taken; ++n) {
            const Snapshot &entry = snapshot[n];
            if (entry.position >= b.slots.size())
                continue;
            connection_type *conn = b.slots[entry.position];
            if (!conn || conn->serial() != entry.serial)
                continue;
            conn->invoke(args...);
            if (guard.destroyed)
                return;
        }
    }

    // Takes ownership of a new connection and lists it last.
    void append(connection_type *conn)
    {
        Body &b = body();
        b.slots.push_back(conn);
        if (b.index) {
            b.index->emplace(conn->slot_object(), b.slots.size() - 1);
        } else if (b.slots.size() > kIndexFrom) {
            b.index = std::make_unique<index_type>();
            for (std::size_t i = 0; i < b.slots.size(); ++i)
                if (b.slots[i])
                    b.index->emplace(b.slots[i]->slot_object(), i);
        }
    }

private:
    using index_type = std::unordered_multimap<const has_slots<mt_policy> *, std::size_t>;
    // Lists longer than this keep an index of positions by slot object.
    static constexpr std::size_t kIndexFrom = 8;

    // The positions of the object's connections, in list order.
    std::vector<std::size_t> positions_of(const has_slots<mt_policy> *pslot) const
    {
        std::vector<std::size_t> positions;
        if (!m_body)
            return positions;
        const Body &b = *m_body;
        if (b.index) {
            const auto range = b.index->equal_range(pslot);
            for (auto it = range.first; it != range.second; ++it)
                positions.push_back(it->second);
            std::sort(positions.begin(), positions.end());
        } else {
            for (std::size_t i = 0; i < b.slots.size(); ++i)
                if (b.slots[i] && b.slots[i]->slot_object() == pslot)
                    positions.push_back(i);
        }
        return positions;
    }

    // Deletes every connection of the object; gives how many there were.
    std::size_t remove_connections_of(const has_slots<mt_policy> *pslot)
    {
        const std::vector<std::size_t> positions = positions_of(pslot);
        if (positions.empty())
            return 0;
        Body &b = *m_body;
        for (const std::size_t position : positions) {
            delete b.slots[position];
            b.slots[position] = nullptr;
        }
        if (b.index)
            b.index->erase(pslot);
        b.removed += positions.size();
        squeeze_if_sparse();
        return positions.size();
    }

    // Drops the null entries once they outnumber the live ones, keeping the
    // order of the rest; never while an emission runs, whose snapshot
    // holds positions.
    void squeeze_if_sparse()
    {
        if (!m_body)
            return;
        Body &b = *m_body;
        if (b.emit_guard || b.removed < 16 || b.removed * 2 < b.slots.size())
            return;
        std::vector<std::size_t> moved(b.slots.size());
        std::size_t kept = 0;
        for (std::size_t i = 0; i < b.slots.size(); ++i) {
            moved[i] = kept;
            if (b.slots[i])
                b.slots[kept++] = b.slots[i];
        }
        b.slots.resize(kept);
        b.removed = 0;
        if (b.index)
            for (auto &[object, position] : *b.index)
                position = moved[position];
    }

    struct Body {
        // The connections in the order they were made. Removing one leaves
        // a null entry behind instead of shifting the rest, so that a slot
        // object leaving a signal of many connections costs no more than
        // its own entries; the nulls are squeezed out once they are the
        // majority.
        connections_list slots;
        std::size_t removed = 0;
        // Where each slot object's connections stand in a long list.
        std::unique_ptr<index_type> index;
        EmitGuard *emit_guard = nullptr;
    };

    Body &body()
    {
        if (!m_body)
            m_body = std::make_unique<Body>();
        return *m_body;
    }

    // Made at the first connection and kept until the signal goes.
    std::unique_ptr<Body> m_body;
};

template <class mt_policy, class... Args>
class signal_n : public _signal_base_n<mt_policy, Args...> {
public:
    signal_n() = default;
    signal_n(const signal_n &) = default;
    signal_n &operator=(const signal_n &) = delete;

    template <class desttype, class Method>
    void connect(desttype *pclass, Method pmemfun)
    {
        lock_scope<mt_policy> lock(this);
        this->append(new _connection_n<desttype, mt_policy, Args...>(pclass, pmemfun));
        static_cast<has_slots<mt_policy> *>(pclass)->add_sender(this);
    }

    void emit(Args... args) { this->emit_all(args...); }
    void operator()(Args... args) { this->emit_all(args...); }
};

// The named arities.
template <class mt_policy = single_threaded>
using _connection_base0 = _connection_base_n<mt_policy>;
template <class A1, class mt_policy = single_threaded>
using _connection_base1 = _connection_base_n<mt_policy, A1>;
template <class A1, class A2, class mt_policy = single_threaded>
using _connection_base2 = _connection_base_n<mt_policy, A1, A2>;
template <class A1, class A2, class A3, class mt_policy = single_threaded>
using _connection_base3 = _connection_base_n<mt_policy, A1, A2, A3>;
template <class A1, class A2, class A3, class A4, class mt_policy = single_threaded>
using _connection_base4 = _connection_base_n<mt_policy, A1, A2, A3, A4>;
template <class A1, class A2, class A3, class A4, class A5, class mt_policy = single_threaded>
using _connection_base5 = _connection_base_n<mt_policy, A1, A2, A3, A4, A5>;
template <class A1, class A2, class A3, class A4, class A5, class A6, class mt_policy = single_threaded>
using _connection_base6 = _connection_base_n<mt_policy, A1, A2, A3, A4, A5, A6>;

template <class dest, class mt_policy = single_threaded>
using _connection0 = _connection_n<dest, mt_policy>;
template <class dest, class A1, class mt_policy = single_threaded>
using _connection1 = _connection_n<dest, mt_policy, A1>;
template <class dest, class A1, class A2, class mt_policy = single_threaded>
using _connection2 = _connection_n<dest, mt_policy, A1, A2>;
template <class dest, class A1, class A2, class A3, class mt_policy = single_threaded>
using _connection3 = _connection_n<dest, mt_policy, A1, A2, A3>;
template <class dest, class A1, class A2, class A3, class A4, class mt_policy = single_threaded>
using _connection4 = _connection_n<dest, mt_policy, A1, A2, A3, A4>;
template <class dest, class A1, class A2, class A3, class A4, class A5, class mt_policy = single_threaded>
using _connection5 = _connection_n<dest, mt_policy, A1, A2, A3, A4, A5>;
template <class dest, class A1, class A2, class A3, class A4, class A5, class A6, class mt_policy = single_threaded>
using _connection6 = _connection_n<dest, mt_policy, A1, A2, A3, A4, A5, A6>;

template <class mt_policy = single_threaded>
using _signal_base0 = _signal_base_n<mt_policy>;
template <class A1, class mt_policy = single_threaded>
using _signal_base1 = _signal_base_n<mt_policy, A1>;
template <class A1, class A2, class mt_policy = single_threaded>
using _signal_base2 = _signal_base_n<mt_policy, A1, A2>;
template <class A1, class A2, class A3, class mt_policy = single_threaded>
using _signal_base3 = _signal_base_n<mt_policy, A1, A2, A3>;
template <class A1, class A2, class A3, class A4, class mt_policy = single_threaded>
using _signal_base4 = _signal_base_n<mt_policy, A1, A2, A3, A4>;
template <class A1, class A2, class A3, class A4, class A5, class mt_policy = single_threaded>
using _signal_base5 = _signal_base_n<mt_policy, A1, A2, A3, A4, A5>;
template <class A1, class A2, class A3, class A4, class A5, class A6, class mt_policy = single_threaded>
using _signal_base6 = _signal_base_n<mt_policy, A1, A2, A3, A4, A5, A6>;

template <class mt_policy = single_threaded>
using signal0 = signal_n<mt_policy>;
template <class A1, class mt_policy = single_threaded>
using signal1 = signal_n<mt_policy, A1>;
template <class A1, class A2, class mt_policy = single_threaded>
using signal2 = signal_n<mt_policy, A1, A2>;
template <class A1, class A2, class A3, class mt_policy = single_threaded>
using signal3 = signal_n<mt_policy, A1, A2, A3>;
template <class A1, class A2, class A3, class A4, class mt_policy = single_threaded>
using signal4 = signal_n<mt_policy, A1, A2, A3, A4>;
template <class A1, class A2, class A3, class A4, class A5, class mt_policy = single_threaded>
using signal5 = signal_n<mt_policy, A1, A2, A3, A4, A5>;
template <class A1, class A2, class A3, class A4, class A5, class A6, class mt_policy = single_threaded>
using signal6 = signal_n<mt_policy, A1, A2, A3, A4, A5, A6>;

} // namespace sigslot
