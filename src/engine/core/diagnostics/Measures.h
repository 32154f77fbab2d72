// The profiler: a tree of named, timed measures.
//
// Every measure times its outermost begin/end pairs into the current of two
// buffers; frameEnd swaps them, so the other buffer holds the finished frame.
// Children are found or created by dotted path ("UpdateLoop.Sort"); each is
// a named object created with a count of 1 that its parent releases in its
// destructor. Pointers handed out stay valid while the root lives (or until
// MeasureManager::reset).
//
// MeasureManager is the root, a function-local singleton. While
// MeasureManager::enabled is false (the start value) its child lookup and
// restart return the root itself and its frame end does nothing. No operation
// fails.
#pragma once

#include "engine/core/diagnostics/MeasureTime.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vel3D {

class Measures : public NamedObject {
public:
    Measures(const std::wstring &name, const std::wstring &parentPath, int level);
    ~Measures() override;
    Measures(const Measures &) = delete;
    Measures &operator=(const Measures &) = delete;

    void begin();
    void end();

    // Mode 0 acts only on a measure with own frame set, mode 2 only on one
    // without; other modes always act. Acting swaps the buffers and ends the
    // children's frames with mode 2.
    virtual void frameEnd(const int &mode);
    // Finds or creates the measure at path, swaps its buffers, returns it.
    virtual Measures *restart(const std::wstring &path);
    // Finds (or, with create, makes) a descendant by dotted path; null when
    // missing and not created.
    virtual Measures *getChild(const std::wstring &path, const bool &create);
    // Appends the children (in creation order), then theirs down to depth
    // levels; sort orders the whole list by full name.
    virtual void collect(std::vector<Measures *> &out, const int &depth, const bool &sort);

    std::wstring getFullName() const;
    static bool lessByFullName(const Measures *a, const Measures *b);

    int getLevel() const { return m_level; }
    int getDepth() const { return m_depth; }
    bool hasOwnFrame() const { return m_ownFrame; }
    void setOwnFrame(bool own) { m_ownFrame = own; }
    int getCurrentBuffer() const { return m_current; }
    double getTime(int buffer) const { return m_time[buffer & 1]; }
    std::int32_t getCount(int buffer) const { return m_count[buffer & 1]; }
    const std::vector<double> &getSamples(int buffer) const { return m_samples[buffer & 1]; }
    // The buffer of the finished frame.
    double getFrameTime() const { return m_time[1 - m_current]; }
    std::int32_t getFrameCount() const { return m_count[1 - m_current]; }

    // Single durations are kept only while this is on (off at start).
    static bool keepSamples;

protected:
    void swapBuffers();
    // Drops every child (for resetting the root).
    void clearChildren();

private:
    std::vector<double> m_samples[2];
    double m_time[2] = {0.0, 0.0};
    std::int32_t m_count[2] = {0, 0};
    int m_current = 0;
    int m_depth = 0;
    std::wstring m_parentPath;
    int m_level;
    bool m_ownFrame = false;
    MeasureTime m_stopwatch;
    std::vector<Measures *> m_children; // creation order, one reference each
    std::unordered_map<std::wstring, Measures *> m_childByName;
};

class MeasureManager : public Measures {
public:
    static MeasureManager &getInstance();

    void frameEnd(const int &mode) override;
    Measures *restart(const std::wstring &path) override;
    Measures *getChild(const std::wstring &path, const bool &create) override;

    // Back to the start: no children, cleared buffers, switches off (tests).
    void reset();

    // Gates the tree; false at start.
    static bool enabled;

private:
    MeasureManager();
};

} // namespace Vel3D
