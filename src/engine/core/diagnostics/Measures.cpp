/*
 * Builds a tree of timers by dotted path and adds up the time and number of their outermost
 * begin/end pairs. Each node writes to one of two buffers; frameEnd() switches to the other after
 * clearing it and passes the switch down with mode 2, which stops at nodes that keep their own
 * frame. MeasureManager is the root and gates lookup, restart and frame end by its enabled switch;
 * nodes below it are not gated themselves.
 */
#include "engine/core/diagnostics/Measures.h"

#include <algorithm>

namespace Vel3D {

bool Measures::keepSamples = false;
bool MeasureManager::enabled = false;

Measures::Measures(const std::wstring &name, const std::wstring &parentPath, int level)
    : NamedObject(name), m_parentPath(parentPath), m_level(level), m_stopwatch(name)
{
    // One swap clears only the buffer it switches to. Two clear both and bring m_current back to
    // 0.
    swapBuffers();
    swapBuffers();
}

Measures::~Measures() { clearChildren(); }

void Measures::begin()
{
    if (m_depth == 0)
        m_stopwatch.elapsed();
    ++m_depth;
}

void Measures::end()
{
    // Only the outermost pair counts: begin, begin, end, end adds one duration and one call,
    // because the first end finds a depth of 2.
    if (m_depth == 1) {
        const double d = m_stopwatch.elapsed();
        m_time[m_current] += d;
        if (keepSamples)
            m_samples[m_current].push_back(d);
        ++m_count[m_current];
    }
    --m_depth;
}

void Measures::swapBuffers()
{
    m_current = 1 - m_current;
    m_samples[m_current].clear();
    m_time[m_current] = 0.0;
    m_count[m_current] = 0;
    m_depth = 0;
}

void Measures::frameEnd(const int &mode)
{
    // A node that refuses the mode also keeps the call from its children, so its whole subtree
    // stays in its frame.
    if ((mode == 0 && !m_ownFrame) || (mode == 2 && m_ownFrame))
        return;
    swapBuffers();
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->frameEnd(2);
}

Measures *Measures::restart(const std::wstring &path)
{
    Measures *measure = getChild(path, true);
    if (measure)
        measure->swapBuffers();
    return measure;
}

Measures *Measures::getChild(const std::wstring &path, const bool &create)
{
    // "UpdateLoop.Sort" looks up "UpdateLoop" here and passes "Sort" to that child. With create
    // set, missing steps on the way are made as well.
    const std::size_t dot = path.find(L'.');
    const std::wstring name = dot == std::wstring::npos ? path : path.substr(0, dot);
    Measures *child = nullptr;
    const auto it = m_childByName.find(name);
    if (it != m_childByName.end()) {
        child = it->second;
    } else {
        if (!create)
            return nullptr;
        // The root's name appears only in the full names of its direct children:
        // "MeasureManager.UpdateLoop", but "UpdateLoop.Sort" one level further down.
        const std::wstring childParentPath = m_level <= 1 ? getName() : m_parentPath + L"." + getName();
        child = new Measures(name, childParentPath, m_level + 1);
        m_children.push_back(child);
        m_childByName.emplace(name, child);
    }
    if (dot == std::wstring::npos)
        return child;
    return child->getChild(path.substr(dot + 1), create);
}

void Measures::collect(std::vector<Measures *> &out, const int &depth, const bool &sort)
{
    // A negative depth does not stop here, so it collects the whole subtree.
    if (depth == 0)
        return;
    for (Measures *child : m_children)
        out.push_back(child);
    const int below = depth - 1;
    for (Measures *child : m_children)
        child->collect(out, below, sort);
    // Sorts everything in out, including entries the caller had put there before.
    if (sort)
        std::stable_sort(out.begin(), out.end(), &Measures::lessByFullName);
}

std::wstring Measures::getFullName() const { return m_parentPath + L"." + getName(); }

bool Measures::lessByFullName(const Measures *a, const Measures *b) { return a->getFullName() < b->getFullName(); }

void Measures::clearChildren()
{
    // The members are emptied before any child is released, so this node holds no pointer to a
    // child that is going away.
    std::vector<Measures *> children;
    children.swap(m_children);
    m_childByName.clear();
    for (Measures *child : children)
        child->release();
}

// ---- MeasureManager ----

MeasureManager::MeasureManager() : Measures(L"MeasureManager", std::wstring(), 0) {}

MeasureManager &MeasureManager::getInstance()
{
    static MeasureManager instance;
    return instance;
}

void MeasureManager::frameEnd(const int &mode)
{
    if (!enabled)
        return;
    Measures::frameEnd(mode);
}

Measures *MeasureManager::restart(const std::wstring &path)
{
    // Returning the root instead of null lets callers use the result unchecked while profiling is
    // off.
    if (!enabled)
        return this;
    return Measures::restart(path);
}

Measures *MeasureManager::getChild(const std::wstring &path, const bool &create)
{
    if (!enabled)
        return this;
    return Measures::getChild(path, create);
}

void MeasureManager::reset()
{
    clearChildren();
    setOwnFrame(false);
    swapBuffers();
    swapBuffers();
    enabled = false;
    keepSamples = false;
}

} // namespace Vel3D
