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
// Everything runs on one thread; the lock of the single_threaded policy does
// nothing but is still taken in pairs at the documented points.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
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
        m_senders.insert(sender);
    }

    void remove_sender(_signal_base<mt_policy> *sender)
    {
        lock_scope<mt_policy> lock(this);
        m_senders.erase(sender);
    }

    void disconnect_senders()
    {
        lock_scope<mt_policy> lock(this);
        // forget_slot_object never calls back into this object, so the set
        // stays unchanged while it is walked.
        for (auto *sender : m_senders)
            sender->forget_slot_object(this);
        m_senders.clear();
    }

    // Name used elsewhere in the code base for disconnect_senders.
    void disconnect_all() { disconnect_senders(); }

    // The signals currently holding a connection to this object.
    const sender_set &connected_signals() const { return m_senders; }

private:
    sender_set m_senders;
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
        m_connected_slots.reserve(other.m_connected_slots.size());
        for (auto *conn : other.m_connected_slots) {
            conn->slot_object()->add_sender(this);
            m_connected_slots.push_back(conn->make_copy());
        }
    }

    _signal_base_n &operator=(const _signal_base_n &) = delete;

    ~_signal_base_n() override
    {
        // Tell every running emission of this signal that it is gone.
        for (EmitGuard *g = m_emit_guard; g; g = g->outer)
            g->destroyed = true;
        clear_connections();
    }

    void disconnect(has_slots<mt_policy> *pclass)
    {
        lock_scope<mt_policy> lock(this);
        for (std::size_t i = m_connected_slots.size(); i-- > 0;) {
            connection_type *conn = m_connected_slots[i];
            if (conn->slot_object() == pclass) {
                m_connected_slots.erase(m_connected_slots.begin() + static_cast<std::ptrdiff_t>(i));
                delete conn;
                pclass->remove_sender(this);
            }
        }
    }

    void clear_connections()
    {
        lock_scope<mt_policy> lock(this);
        connections_list doomed;
        doomed.swap(m_connected_slots);
        for (auto *conn : doomed) {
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
        for (std::size_t i = m_connected_slots.size(); i-- > 0;) {
            connection_type *conn = m_connected_slots[i];
            if (conn->slot_object() == pslot) {
                m_connected_slots.erase(m_connected_slots.begin() + static_cast<std::ptrdiff_t>(i));
                delete conn;
            }
        }
    }

    void copy_connections(const has_slots<mt_policy> *poldslot, has_slots<mt_policy> *pnewslot) override
    {
        lock_scope<mt_policy> lock(this);
        const std::size_t count = m_connected_slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            connection_type *conn = m_connected_slots[i];
            if (conn->slot_object() == poldslot)
                m_connected_slots.push_back(conn->make_copy_for(pnewslot));
        }
    }

    std::size_t connection_count() const { return m_connected_slots.size(); }
    bool empty() const { return m_connected_slots.empty(); }

protected:
    // One per running emission of this signal, innermost first.
    struct EmitGuard {
        bool destroyed = false;
        EmitGuard *outer = nullptr;
    };

    void emit_all(Args... args)
    {
        if (m_connected_slots.empty())
            return;

        struct Snapshot {
            connection_type *conn;
            std::uint64_t serial;
        };
        std::vector<Snapshot> snapshot;
        snapshot.reserve(m_connected_slots.size());
        for (auto *conn : m_connected_slots)
            snapshot.push_back({conn, conn->serial()});

        EmitGuard guard;
        guard.outer = m_emit_guard;
        m_emit_guard = &guard;

        // Restores the guard chain however the emission ends, unless the
        // signal died under it (then there is nothing left to restore).
        struct Restore {
            _signal_base_n *sig;
            EmitGuard *g;
            ~Restore()
            {
                if (!g->destroyed) {
                    sig->m_emit_guard = g->outer;
                    sig->unlock();
                }
            }
        } restore{this, &guard};
        this->lock();

        for (const Snapshot &entry : snapshot) {
            if (!contains(entry))
                continue;
            entry.conn->invoke(args...);
            if (guard.destroyed)
                return;
        }
    }

private:
    template <class Entry>
    bool contains(const Entry &entry) const
    {
        return std::any_of(m_connected_slots.begin(), m_connected_slots.end(), [&](const connection_type *c) {
            return c == entry.conn && c->serial() == entry.serial;
        });
    }

protected:
    connections_list m_connected_slots;

private:
    EmitGuard *m_emit_guard = nullptr;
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
        auto *conn = new _connection_n<desttype, mt_policy, Args...>(pclass, pmemfun);
        this->m_connected_slots.push_back(conn);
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
