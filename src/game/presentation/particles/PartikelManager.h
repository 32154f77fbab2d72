// The particle manager: the registry of particle and emitter templates and
// every running particle and emitter.
//
// Effects are started by emitter template name: at a point (spawnAt), on a
// drawn object of the card table (spawnOn) or along a wave path
// (spawnAlongPath). update advances the running objects of a group and
// removes the finished ones; addToRenderList and render hand those of the
// pass's group to a table pass or draw them directly (the manager is the
// table renderer's particle layer). Groups are compared as signed 16-bit
// values; -1 means every group.
//
// Ownership: a function-local singleton (getInstance; destroyInstance for
// tests, which also releases everything). Its four lists own their objects
// (one reference each); a spawn operation returns an object of the running
// list: a caller that keeps it past the current step adds a reference and
// releases it later. addRunningEmitter takes over the caller's reference.
//
// Failure: an unknown template name spawns nothing (null). The running
// effects together keep three budgets, so that no particle file can exhaust
// memory or stall frames: at most kMaxRunning running objects, at most
// kMaxPathPoints control points in their paths, and at most
// kMaxSpawnsPerUpdate objects spawned by the emitters in one update. A spawn
// slot beyond a budget creates nothing (the slot still counts, so the
// emitters keep their timing and stay deterministic), and the first such slot
// of an emitter template reports it once, naming the template's file and
// line. Reading a particle file reports what it does not understand with
// file, line and element.
#pragma once

#include "game/presentation/table/ParticleLayer.h"
#include "platform/base/D3DXMath.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vel3D {
class Spline;
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class RenderContext;
class RenderList;
class RenderObjekt;
class SolPartikel;
class SolPartikelEmitter;

class PartikelManager : public ParticleLayer {
public:
    // The budgets of the running effects together: running particles and
    // emitters; control points of their paths (a wave path has up to 65, and
    // each point takes a few hundred bytes); objects the emitters spawn in one
    // update (each may take a wave path to build and follow, so this bounds
    // the work of an update). The game's effects use a small part of each:
    // the busiest spawns four in an update of a sixtieth of a second.
    static constexpr std::size_t kMaxRunning = 10000;
    static constexpr std::size_t kMaxPathPoints = 16384;
    static constexpr std::size_t kMaxSpawnsPerUpdate = 500;
    // The most half waves a wave path swings (more are taken as this many).
    static constexpr int kMaxHalfWaves = 8;
    // The files the game reads at start, in this order (the first
    // definition of a name wins).
    static constexpr const wchar_t *kLevelFile = L"data\\Level\\Partikel.par";
    static constexpr const wchar_t *kMainFile = L"data\\Partikel.par";

    static PartikelManager &getInstance();
    // Tests: releases everything; the next getInstance builds a new one.
    static void destroyInstance();

    PartikelManager() = default;
    ~PartikelManager() override;
    PartikelManager(const PartikelManager &) = delete;
    PartikelManager &operator=(const PartikelManager &) = delete;

    // Appends the templates of a particle file's root (ANIMATIONEN resource
    // files, PARTIKEL_VORLAGE, EMITTER_VORLAGE); nothing is replaced.
    void load(const Vel3D::XMLNode &root);
    // Reads the file (through the archive search order) and loads it; false
    // when it cannot be read (reported).
    bool loadFile(const std::wstring &fileName);
    // Both files of the game, the level file first.
    void loadGameFiles();

    // The first template of that exact name: particle templates first, then
    // emitter templates; null for none.
    SolPartikel *findTemplate(const std::wstring &name) const;
    SolPartikel *findParticleTemplate(const std::wstring &name) const;
    SolPartikelEmitter *findEmitterTemplate(const std::wstring &name) const;

    // A clone of the emitter template started at the point with the style's
    // spawn multiplier; null without such a template.
    SolPartikelEmitter *spawnAt(const std::wstring &name, const D3DXVECTOR2 &point);
    // A clone started at (0, 0) that spawns on the object's visible pixels.
    SolPartikelEmitter *spawnOn(const std::wstring &name, RenderObjekt *object);
    // A clone without object that travels a wave path from start to end.
    SolPartikelEmitter *spawnAlongPath(const std::wstring &name, const D3DXVECTOR2 &start, const D3DXVECTOR2 &end,
                                       const float &amplitude, const int &halfWaves);
    // Appends an emitter the caller made (its reference is taken over).
    void addRunningEmitter(SolPartikelEmitter *emitter);
    // Appends a started particle or emitter (its reference is taken over);
    // spawn slots use it. False, the object released, beyond kMaxRunning.
    bool addRunning(SolPartikel *object);
    // Whether an emitter's spawn slot may create an object whose path has
    // `pathPoints` control points within the budgets; when not, the first
    // refusal of each budget for the emitter's template is reported.
    bool admitSpawn(const SolPartikelEmitter &emitter, std::size_t pathPoints);
    // Whether any object may still be spawned in this update (false once the
    // running objects or this update's spawns are at their budget).
    bool hasRoomToSpawn() const;
    // The control points of the running objects' paths, as last counted:
    // at the start of an update and at every spawn and removal since.
    std::size_t getRunningPathPoints() const { return m_pathPoints; }
    std::size_t getSpawnsThisUpdate() const { return m_spawnsThisUpdate; }
    // Wave paths of ended objects kept for makeWavePath, and the control
    // points they have room for (at most kMaxPathPoints).
    std::size_t getSpareWavePaths() const { return m_spareWavePaths.size(); }
    std::size_t getSparePathPoints() const { return m_sparePathPoints; }

    // Advances the running emitters, then the running particles, of the
    // group by dt seconds and removes the finished ones; what they spawn is
    // visited in the same pass.
    void update(const float &dt, const std::int16_t &group = -1);
    // The running emitters and particles of the context's group, queued
    // with their sort keys.
    void addToRenderList(const RenderContext &context, RenderList &list) override;
    // The same drawn now, in list order without sorting.
    void render(const RenderContext &context) override;
    // Releases the running particles, the particle templates, the running
    // emitters and the emitter templates, in this order.
    void clear();
    // Releases the running objects only (templates stay).
    void clearRunning();

    const std::vector<SolPartikel *> &getParticleTemplates() const { return m_particleTemplates; }
    const std::vector<SolPartikel *> &getRunningParticles() const { return m_particles; }
    const std::vector<SolPartikelEmitter *> &getEmitterTemplates() const { return m_emitterTemplates; }
    const std::vector<SolPartikelEmitter *> &getRunningEmitters() const { return m_emitters; }
    std::size_t getRunningCount() const { return m_particles.size() + m_emitters.size(); }

    // A path from start to end that swings `halfWaves` half waves about the
    // straight line with an amplitude (a fraction of the length) shrinking
    // to 0 at the end: 8 x halfWaves + 1 control points (halfWaves held to
    // kMaxHalfWaves). The caller owns it.
    static Vel3D::Spline *buildWavePath(const D3DXVECTOR2 &start, const D3DXVECTOR2 &end, float amplitude,
                                        int halfWaves);
    // The same path, filled into one a finished object left behind when
    // there is one (spawn slots use it, so that a runaway effect does not
    // allocate a path per spawn).
    Vel3D::Spline *makeWavePath(const D3DXVECTOR2 &start, const D3DXVECTOR2 &end, float amplitude, int halfWaves);
    // The control points buildWavePath gives for that many half waves.
    static std::size_t wavePathPoints(int halfWaves);
    // The control points of an object's path (0 without one).
    static std::size_t pathPointsOf(const SolPartikel &object);
    // Whether an object's group takes part in a pass of that group.
    static bool groupMatches(std::int32_t objectGroup, std::int16_t passGroup);

private:
    enum class Budget { Running, PathPoints, SpawnsPerUpdate };
    void reportBudget(const SolPartikelEmitter &emitter, Budget budget);
    void countPathPoints();
    template <class T>
    void updateList(std::vector<T *> &list, float dt, std::int16_t group);
    // Takes a finished object's path points off the count, keeps its wave
    // path for the next spawn when no one else holds it, and releases it.
    void retire(SolPartikel &object);
    void releaseSparePaths();

    std::vector<SolPartikel *> m_particleTemplates;
    std::vector<SolPartikel *> m_particles;
    std::vector<SolPartikelEmitter *> m_emitterTemplates;
    std::vector<SolPartikelEmitter *> m_emitters;
    // The first template of each name (templates are looked up at every
    // spawn slot).
    std::unordered_map<std::wstring, SolPartikel *> m_particleByName;
    std::unordered_map<std::wstring, SolPartikelEmitter *> m_emitterByName;
    std::size_t m_pathPoints = 0;
    std::size_t m_spawnsThisUpdate = 0;
    // Wave paths of finished objects, to be filled again (one reference
    // each), and the control points they have room for.
    std::vector<Vel3D::Spline *> m_spareWavePaths;
    std::size_t m_sparePathPoints = 0;
    // Templates (by their place) and budgets already reported.
    std::set<std::pair<const void *, Budget>> m_reported;
};

} // namespace Solitaire
