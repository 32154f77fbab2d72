/*
 * Loads particle and emitter templates, clones them into running objects and advances, draws and
 * releases those. Requests by name append a started clone to the emitter list; during update,
 * objects spawned by emitters are meant to pass admitSpawn first and then enter through
 * addRunning, which does the counting. Finished objects leave through retire, which may save their
 * wave path for makeWavePath. The path point count ties these steps together: it is rebuilt at
 * each update and adjusted in between.
 */
#include "game/presentation/particles/PartikelManager.h"

#include "game/presentation/particles/SolPartikelEmitter.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/spline/Spline.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/presentation/style/RenderList.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Solitaire {

namespace {

// A path the manager built for an object it runs: once the object is gone
// the manager may fill it again for the next spawn.
class WavePath final : public Vel3D::Spline {
public:
    // Its points swing from start to end (see buildWavePath); it is then
    // what a new path of those points would be.
    void fill(const D3DXVECTOR2 &start, const D3DXVECTOR2 &end, float amplitude, int halfWaves);
};

void WavePath::fill(const D3DXVECTOR2 &start, const D3DXVECTOR2 &end, float amplitude, int halfWaves)
{
    // Held to a count no effect needs more of: every running particle keeps
    // a path of its own, so data must not make giant ones.
    const int n = std::clamp(halfWaves, -PartikelManager::kMaxHalfWaves, PartikelManager::kMaxHalfWaves);
    const D3DXVECTOR2 delta = end - start;
    const float distance = D3DXVec2Length(&delta);
    D3DXVECTOR2 along(0.0f, 0.0f);
    // When start and end coincide there is no direction to normalise; along stays zero and every
    // point falls on the start.
    if (distance != 0.0f)
        D3DXVec2Normalize(&along, &delta);
    const D3DXVECTOR2 across(along.y, -along.x);
    static const Vel3D::SplineControlPoint kPoint = [] {
        Vel3D::SplineControlPoint point;
        point.interpolationType[0] = Vel3D::SplineControlPoint::INTERPOLATION_CATMULL;
        point.interpolationFunction[0] =
            Vel3D::SplineControlPoint::functionFor(Vel3D::SplineControlPoint::INTERPOLATION_CATMULL);
        return point;
    }();
    // Clearing a vector keeps its capacity, so a reused path normally needs no new allocation.
    controlPoints.clear();
    const auto addPoint = [&](const D3DXVECTOR2 &at) {
        controlPoints.push_back(kPoint);
        controlPoints.back().position = D3DXVECTOR3(at.x, at.y, 0.0f);
    };
    // Eight points for each half wave. With n zero or negative the loop adds nothing and the path
    // is the end point alone, which wavePathPoints has to mirror.
    const int steps = 8 * n;
    controlPoints.reserve(PartikelManager::wavePathPoints(n));
    for (int g = 0; g < steps; ++g) {
        const float t = static_cast<float>(g) / static_cast<float>(steps);
        // The sine gives the half waves and (1 - t) lets them die out. From (0, 0) to (100, 0)
        // with amplitude 0.5 and one half wave, g = 4 gives t = 0.5 and a swing of 1 x 0.5 x 0.5 x
        // 100 = 25, so the point is (50, -25).
        const float swing = std::sin(t * 3.14159265358979323846f * static_cast<float>(n)) * (1.0f - t) * amplitude *
                            distance;
        addPoint(start + along * (distance * t) + across * swing);
    }
    // The loop stops one step short of t = 1; the end is added as given, free of rounding.
    addPoint(end);
    update();
}

// getInstance and destroyInstance share this one slot, so resetting it lets the next getInstance
// build a new manager.
std::unique_ptr<PartikelManager> &partikelManagerSlot()
{
    static std::unique_ptr<PartikelManager> instance;
    return instance;
}

template <class T>
T *findByName(const std::unordered_map<std::wstring, T *> &names, const std::wstring &name)
{
    const auto found = names.find(name);
    return found == names.end() ? nullptr : found->second;
}

template <class T>
void releaseAll(std::vector<T *> &list)
{
    // The list is emptied before the first release, so code run by a destructor does not find
    // half-released objects in it.
    std::vector<T *> gone;
    gone.swap(list);
    for (T *object : gone)
        object->release();
}

float spawnMultiplier()
{
    const float m = StyleManager::getInstance().getParticleSpawnMultiplier();
    // Clamping would let a NaN through, because its comparisons are all false; it becomes 0 here.
    return std::isnan(m) ? 0.0f : std::clamp(m, 0.0f, 1.0f);
}

} // namespace

PartikelManager &PartikelManager::getInstance()
{
    std::unique_ptr<PartikelManager> &slot = partikelManagerSlot();
    if (!slot)
        slot = std::make_unique<PartikelManager>();
    return *slot;
}

void PartikelManager::destroyInstance() { partikelManagerSlot().reset(); }

PartikelManager::~PartikelManager() { clear(); }

bool PartikelManager::groupMatches(std::int32_t objectGroup, std::int16_t passGroup)
{
    // Only the pass's -1 is a wildcard: an object in group -1 takes part in no other pass. The
    // object's group is cut to 16 bits before comparing, so 65537 matches pass group 1.
    return passGroup == -1 || static_cast<std::int16_t>(objectGroup) == passGroup;
}

// Goes over the children three times, so that all resource files are loaded before any template is
// built and particle templates exist before emitter templates, whatever their order in the file.
// An unusable ANIMATIONEN element is reported and skipped; the rest still loads.
void PartikelManager::load(const Vel3D::XMLNode &root)
{
    Vel3D::checkNames(root, {}, {L"ANIMATIONEN", L"PARTIKEL_VORLAGE", L"EMITTER_VORLAGE"});
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        if (child->getName() != L"ANIMATIONEN")
            continue;
        Vel3D::checkNames(*child, {L"FILE"}, {});
        std::wstring file;
        if (!Vel3D::readText(*child, L"FILE", file)) {
            Vel3D::warnAt(*child, L"ANIMATIONEN without FILE");
            continue;
        }
        if (!Vel3D::checkDataName(*child, L"FILE", file))
            continue;
        Vel3D::XMLNode resources;
        if (Vel3D::parseXMLNode(resources, file))
            Vel3D::TextureManager::getInstance().loadResources(resources);
        else
            Vel3D::warnAt(*child, std::wstring(L"resource file \"").append(file).append(L"\" cannot be read"));
    }
    for (const Vel3D::XMLNode *child : root.getChildren())
        if (child->getName() == L"PARTIKEL_VORLAGE") {
            m_particleTemplates.push_back(new SolPartikel(*child));
            // emplace leaves an existing entry alone: a later template of the same name is still
            // owned by the list but cannot be found by name.
            m_particleByName.emplace(m_particleTemplates.back()->getName(), m_particleTemplates.back());
        }
    for (const Vel3D::XMLNode *child : root.getChildren())
        if (child->getName() == L"EMITTER_VORLAGE") {
            m_emitterTemplates.push_back(new SolPartikelEmitter(*child));
            m_emitterByName.emplace(m_emitterTemplates.back()->getName(), m_emitterTemplates.back());
        }
}

bool PartikelManager::loadFile(const std::wstring &fileName)
{
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, fileName)) {
        Vel3D::DataPlace place;
        place.file = fileName;
        Vel3D::reportDataWarning(place, L"particle file cannot be read; its effects are missing");
        return false;
    }
    load(root);
    return true;
}

void PartikelManager::loadGameFiles()
{
    // The results are not needed: loadFile reports a failure itself, and one unreadable file does
    // not keep the other from loading.
    loadFile(kLevelFile);
    loadFile(kMainFile);
}

SolPartikel *PartikelManager::findParticleTemplate(const std::wstring &name) const
{
    return findByName(m_particleByName, name);
}

SolPartikelEmitter *PartikelManager::findEmitterTemplate(const std::wstring &name) const
{
    return findByName(m_emitterByName, name);
}

SolPartikel *PartikelManager::findTemplate(const std::wstring &name) const
{
    if (SolPartikel *particle = findParticleTemplate(name))
        return particle;
    return findEmitterTemplate(name);
}

SolPartikelEmitter *PartikelManager::spawnAt(const std::wstring &name, const D3DXVECTOR2 &point)
{
    const SolPartikelEmitter *source = findEmitterTemplate(name);
    if (!source)
        return nullptr;
    auto *emitter = static_cast<SolPartikelEmitter *>(source->clone());
    // The clone gets its multiplier before start runs, so the value is already in place there.
    emitter->spawnMultiplier = spawnMultiplier();
    emitter->start(point, nullptr);
    m_emitters.push_back(emitter);
    return emitter;
}

SolPartikelEmitter *PartikelManager::spawnOn(const std::wstring &name, RenderObjekt *object)
{
    const SolPartikelEmitter *source = findEmitterTemplate(name);
    if (!source)
        return nullptr;
    auto *emitter = static_cast<SolPartikelEmitter *>(source->clone());
    emitter->spawnMultiplier = spawnMultiplier();
    emitter->start(D3DXVECTOR2(0.0f, 0.0f), nullptr);
    // The emitter is started without an object and tied to it afterwards. The object may be null,
    // as it is when spawnAlongPath calls.
    emitter->setSpawnedOn(object);
    m_emitters.push_back(emitter);
    return emitter;
}

SolPartikelEmitter *PartikelManager::spawnAlongPath(const std::wstring &name, const D3DXVECTOR2 &start,
                                                    const D3DXVECTOR2 &end, const float &amplitude,
                                                    const int &halfWaves)
{
    SolPartikelEmitter *emitter = spawnOn(name, nullptr);
    if (emitter) {
        // The old path's points come off before the new path's go on; the minimum keeps the
        // unsigned count from wrapping below zero.
        m_pathPoints -= std::min(m_pathPoints, pathPointsOf(*emitter));
        emitter->setPath(makeWavePath(start, end, amplitude, halfWaves), 0);
        m_pathPoints += pathPointsOf(*emitter);
    }
    return emitter;
}

void PartikelManager::addRunningEmitter(SolPartikelEmitter *emitter)
{
    if (emitter)
        m_emitters.push_back(emitter);
}

// Takes the reference even when it refuses, so after false the caller must not touch the object
// unless it holds another reference.
bool PartikelManager::addRunning(SolPartikel *object)
{
    if (!object)
        return false;
    if (getRunningCount() >= kMaxRunning) {
        object->release();
        return false;
    }
    // Counted at once, so that the next admitSpawn in the same update already sees this object.
    m_pathPoints += pathPointsOf(*object);
    ++m_spawnsThisUpdate;
    if (auto *emitter = dynamic_cast<SolPartikelEmitter *>(object))
        m_emitters.push_back(emitter);
    else
        m_particles.push_back(object);
    return true;
}

bool PartikelManager::hasRoomToSpawn() const
{
    return getRunningCount() < kMaxRunning && m_spawnsThisUpdate < kMaxSpawnsPerUpdate;
}

// Only checks and reserves nothing; the counts move when the object is handed to addRunning.
bool PartikelManager::admitSpawn(const SolPartikelEmitter &emitter, std::size_t pathPoints)
{
    if (getRunningCount() >= kMaxRunning) {
        reportBudget(emitter, Budget::Running);
        return false;
    }
    if (m_spawnsThisUpdate >= kMaxSpawnsPerUpdate) {
        reportBudget(emitter, Budget::SpawnsPerUpdate);
        return false;
    }
    // Testing pathPoints against the whole budget first keeps the unsigned subtraction from
    // wrapping. A path of 65 points is refused once more than 16319 are in use; an object without
    // a path is never refused here.
    if (pathPoints > 0 && (pathPoints > kMaxPathPoints || m_pathPoints > kMaxPathPoints - pathPoints)) {
        reportBudget(emitter, Budget::PathPoints);
        return false;
    }
    return true;
}

void PartikelManager::reportBudget(const SolPartikelEmitter &emitter, Budget budget)
{
    const Vel3D::DataPlace *place = emitter.getSourcePlace();
    // One report for each pair of place and budget. Emitters without a place share the null key,
    // so only the first of them is reported for each budget.
    if (m_reported.count({place, budget}) != 0)
        return;
    m_reported.emplace(place, budget);
    std::wstring what;
    switch (budget) {
    case Budget::Running:
        what = L"the running effects hold their most of " + std::to_wstring(kMaxRunning) + L" particles";
        break;
    case Budget::PathPoints:
        what = L"the paths of the running effects hold their most of " + std::to_wstring(kMaxPathPoints) +
               L" points";
        break;
    case Budget::SpawnsPerUpdate:
        what = L"the emitters spawned their most of " + std::to_wstring(kMaxSpawnsPerUpdate) + L" in one update";
        break;
    }
    what += L"; what this emitter spawns beyond that is left out";
    Vel3D::DataPlace unknown;
    unknown.path = L"EMITTER_VORLAGE[" + emitter.getName() + L"]";
    Vel3D::reportDataWarning(place ? *place : unknown, what);
}

// Advances the list's objects of the group and removes the finished ones,
// keeping the order of the others; objects appended meanwhile (spawned by
// the emitters) are visited in the same pass. The gaps are closed in one
// sweep, as if each finished object had been taken out by index.
template <class T>
void PartikelManager::updateList(std::vector<T *> &list, float dt, std::int16_t group)
{
    std::size_t kept = 0;
    // The index and the size read anew each round matter: update may append to this very list and
    // move its storage, which would break iterators.
    for (std::size_t i = 0; i < list.size(); ++i) {
        T *object = list[i];
        if (groupMatches(object->group, group)) {
            object->update(dt);
            if (object->isFinished()) {
                // Cleared before retire, so the list holds no pointer to an object that may be
                // deleted there.
                list[i] = nullptr;
                retire(*object);
                continue;
            }
        }
        // kept never overtakes i, so no unvisited entry is overwritten. If b of a, b, c, d is
        // finished, c and d move down one place and the list shrinks to three.
        list[kept++] = object;
    }
    list.resize(kept);
}

void PartikelManager::retire(SolPartikel &object)
{
    m_pathPoints -= std::min(m_pathPoints, pathPointsOf(object));
    // A wave path no one else holds is kept for the next spawn, as long as
    // the kept ones stay within the points the running paths may hold.
    Vel3D::Spline *path = object.path;
    // Reuse overwrites the points, so the object must be about to go, the path must have no other
    // holder, and it must be a WavePath, the type that fill belongs to.
    if (path && object.getRefCount() == 1 && path->getRefCount() == 1 && dynamic_cast<WavePath *>(path)) {
        // Capacity rather than size, since a spare path keeps all its memory even when its last
        // wave was short.
        const std::size_t points = path->getControlPoints().capacity();
        if (points <= kMaxPathPoints - m_sparePathPoints) {
            // The path's reference passes to the spare list; left in the object, the path would
            // still be reachable from it during the release below.
            object.path = nullptr;
            m_spareWavePaths.push_back(path);
            m_sparePathPoints += points;
        }
    }
    object.release();
}

void PartikelManager::releaseSparePaths()
{
    releaseAll(m_spareWavePaths);
    m_sparePathPoints = 0;
}

void PartikelManager::countPathPoints()
{
    m_pathPoints = 0;
    for (const SolPartikelEmitter *emitter : m_emitters)
        m_pathPoints += pathPointsOf(*emitter);
    for (const SolPartikel *particle : m_particles)
        m_pathPoints += pathPointsOf(*particle);
}

void PartikelManager::update(const float &dt, const std::int16_t &group)
{
    m_spawnsThisUpdate = 0;
    // Recounting from the lists picks up paths that were set or dropped outside addRunning and
    // retire, so the running adjustments cannot drift for longer than one update.
    countPathPoints();
    // Emitters go first: particles they add land in the second list and are advanced in this same
    // call.
    updateList(m_emitters, dt, group);
    updateList(m_particles, dt, group);
}

void PartikelManager::addToRenderList(const RenderContext &context, RenderList &list)
{
    for (SolPartikelEmitter *emitter : m_emitters)
        if (groupMatches(emitter->group, context.group))
            emitter->addToRenderList(list);
    for (SolPartikel *particle : m_particles)
        if (groupMatches(particle->group, context.group))
            particle->addToRenderList(list);
}

// Nothing is sorted here, so all matching emitters are drawn before the first particle.
void PartikelManager::render(const RenderContext &context)
{
    for (SolPartikelEmitter *emitter : m_emitters)
        if (groupMatches(emitter->group, context.group))
            emitter->render(context);
    for (SolPartikel *particle : m_particles)
        if (groupMatches(particle->group, context.group))
            particle->render(context);
}

void PartikelManager::clear()
{
    // The name maps own nothing and point into the template lists, so they are emptied before the
    // templates are released.
    m_particleByName.clear();
    m_emitterByName.clear();
    releaseAll(m_particles);
    releaseAll(m_particleTemplates);
    releaseAll(m_emitters);
    releaseAll(m_emitterTemplates);
    releaseSparePaths();
    m_pathPoints = 0;
    // The keys are bare addresses; dropping them along with the templates lets templates loaded
    // later report afresh.
    m_reported.clear();
}

// An object that someone else holds a reference to outlives this call, but it is no longer updated
// or drawn by the manager.
void PartikelManager::clearRunning()
{
    releaseAll(m_particles);
    releaseAll(m_emitters);
    releaseSparePaths();
    m_pathPoints = 0;
}

std::size_t PartikelManager::pathPointsOf(const SolPartikel &object)
{
    return object.path ? object.path->getControlPoints().size() : 0;
}

std::size_t PartikelManager::wavePathPoints(int halfWaves)
{
    // Must clamp and count as WavePath::fill does, so that a path's cost is known before it is
    // built: 3 half waves give 25 points, 20 are held to 8 and give 65, and -2 gives 1.
    const int n = std::clamp(halfWaves, -kMaxHalfWaves, kMaxHalfWaves);
    return static_cast<std::size_t>(std::max(8 * n, 0)) + 1;
}

Vel3D::Spline *PartikelManager::buildWavePath(const D3DXVECTOR2 &start, const D3DXVECTOR2 &end, float amplitude,
                                              int halfWaves)
{
    auto *path = new WavePath();
    path->fill(start, end, amplitude, halfWaves);
    return path;
}

Vel3D::Spline *PartikelManager::makeWavePath(const D3DXVECTOR2 &start, const D3DXVECTOR2 &end, float amplitude,
                                             int halfWaves)
{
    if (m_spareWavePaths.empty())
        return buildWavePath(start, end, amplitude, halfWaves);
    // The cast holds because retire puts nothing but WavePath objects into this list.
    auto *path = static_cast<WavePath *>(m_spareWavePaths.back());
    m_spareWavePaths.pop_back();
    // Has to come before fill, which may enlarge the capacity; what is taken off must equal what
    // retire added.
    m_sparePathPoints -= std::min(m_sparePathPoints, path->getControlPoints().capacity());
    path->fill(start, end, amplitude, halfWaves);
    return path;
}

} // namespace Solitaire
