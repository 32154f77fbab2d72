/*
 * Spawns clones of other templates at a set rate while being a particle itself, with its own age,
 * movement and end. update turns elapsed time into slots; for each slot spawnOne picks an entry by
 * weight from the candidates, and place starts the clone on an object, on a window or at the
 * emitter's position. The candidates are pointers into entries, filtered by life fraction and
 * entry limits, so they must be rebuilt when either changes. Slots are counted even when nothing
 * visible is spawned, which keeps the limits independent of the spawn multiplier.
 */
#include "game/presentation/particles/SolPartikelEmitter.h"

#include "game/presentation/particles/ParticleRandom.h"
#include "game/presentation/particles/ParticleSurface.h"
#include "game/presentation/particles/PartikelManager.h"

#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/presentation/style/HeldRef.h"
#include "game/presentation/table/PlaySound.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

namespace {

// Compared by equality as a marker, so a drawn finite count must stay below it; start takes care
// of that.
constexpr std::uint32_t kUnlimited = 0xFFFFFFFFu;
constexpr short kOpaqueThreshold = 16;

// Treats the point as having w = 1, so the matrix's translation applies as well as its rotation.
D3DXVECTOR2 transformed(const D3DXMATRIX &m, float x, float y)
{
    const D3DXVECTOR2 in(x, y);
    D3DXVECTOR2 out;
    D3DXVec2TransformCoord(&out, &in, &m);
    return out;
}

// One zero side is enough, because the callers divide by both width and height.
bool isEmpty(const platform::RECT &r) { return r.right - r.left == 0 || r.bottom - r.top == 0; }

// The list is built on first use and kept by the texture. A texture that already has one keeps it,
// whatever threshold it was built with.
void ensureOpaquePixels(Vel3D::Texture2D &texture)
{
    if (!texture.hasOpaquePixelList())
        texture.buildOpaquePixelList(kOpaqueThreshold);
}

} // namespace

// The base constructor has already copied the particle part, so just the emitter's values follow;
// calling copyFrom would clone the animation a second time.
SolPartikelEmitter::SolPartikelEmitter(const SolPartikelEmitter &other) : SolPartikel(other)
{
    copyEmitterValues(other);
}

SolPartikelEmitter::~SolPartikelEmitter()
{
    // The template argument has to be written out, since no type can be deduced from nullptr.
    exchangeRef<RenderObjekt>(spawnedOn, nullptr);
    exchangeRef<Vel3D::GUIWindow>(attachedWindow, nullptr);
}

// Hides the base version and does not override it: called through a SolPartikel reference,
// copyFrom copies the particle part alone.
void SolPartikelEmitter::copyFrom(const SolPartikelEmitter &other)
{
    if (this == &other)
        return;
    SolPartikel::copyFrom(other);
    copyEmitterValues(other);
}

void SolPartikelEmitter::copyEmitterValues(const SolPartikelEmitter &other)
{
    sourcePlace = other.sourcePlace;
    spawnMultiplier = other.spawnMultiplier;
    exchangeRef(spawnedOn, other.spawnedOn);
    exchangeRef(attachedWindow, other.attachedWindow);
    entries = other.entries;
    // These pointers refer to the entries just replaced, and the other's would refer to its own
    // vector. The next update that uses a slot fills them again.
    candidates.clear();
    maxCountMin = other.maxCountMin;
    maxCountMax = other.maxCountMax;
    maxCount = other.maxCount;
    spawnedCount = other.spawnedCount;
    ppsMin = other.ppsMin;
    ppsMax = other.ppsMax;
    particlesPerSecond = other.particlesPerSecond;
    spawnAccumulator = other.spawnAccumulator;
    realSpawnAccumulator = other.realSpawnAccumulator;
    enabled = other.enabled;
}

SolPartikel *SolPartikelEmitter::clone() const { return new SolPartikelEmitter(*this); }

void SolPartikelEmitter::setSpawnedOn(RenderObjekt *object) { exchangeRef(spawnedOn, object); }

void SolPartikelEmitter::attachToWindow(Vel3D::GUIWindow *window) { exchangeRef(attachedWindow, window); }

void SolPartikelEmitter::start(const D3DXVECTOR2 &point, const D3DXVECTOR2 *direction)
{
    SolPartikel::start(point, direction);
    spawnedCount = 0;
    spawnAccumulator = 0.0f;
    realSpawnAccumulator = 0.0f;
    // A negative count other than -1 means unlimited as well.
    const float drawn = rangeU(static_cast<float>(maxCountMin), static_cast<float>(maxCountMax));
    // The cap is the largest float below 2^32, so the cast cannot overflow or produce kUnlimited.
    // The fraction is cut off: 7.9 gives 7. A count of 0 finishes the emitter without a spawn.
    maxCount = drawn >= 0.0f ? static_cast<std::uint32_t>(std::min(drawn, 4294967040.0f)) : kUnlimited;
    particlesPerSecond = rangeU(ppsMin, ppsMax);
}

void SolPartikelEmitter::update(float dt)
{
    // A disabled emitter does not age or move either, so it resumes where it stopped.
    if (!enabled)
        return;
    // Runs first so that the candidates are chosen with the new age. An emitter whose life ends in
    // this step spawns nothing more.
    SolPartikel::update(dt);
    if (isFinished())
        return;
    spawnAccumulator += dt;
    realSpawnAccumulator += dt;
    // A rate of 0 or below never uses a slot (the emitter still ages).
    if (particlesPerSecond > 0.0f && std::isfinite(particlesPerSecond)) {
        // Seconds per slot. At 20 per second this is 0.05, so 0.12 s of stored time gives two
        // slots and leaves 0.02 for the next update.
        const float interval = 1.0f / particlesPerSecond;
        PartikelManager &manager = PartikelManager::getInstance();
        int slots = 0;
        bool room = true;
        // The entries allowed at this point of the life, found once a slot
        // is used (an emitter that spawns nothing in this update leaves them).
        bool candidatesFound = false;
        while (spawnAccumulator > interval && (spawnedCount < maxCount || maxCount == kUnlimited)) {
            // Past the slots one update may use, or once a budget of the
            // running effects is reached, the rest of the time is dropped
            // (the slots that fit still count).
            if (++slots > kMaxSlotsPerUpdate || !room || !manager.hasRoomToSpawn()) {
                // Reports only when hasRoomToSpawn caused the stop. If room is false, admitSpawn
                // has already refused inside spawnOne.
                if (room && slots <= kMaxSlotsPerUpdate)
                    manager.admitSpawn(*this, 0); // reports the budget
                // Counts dropped slots towards maxCount. Past the slot limit most is 0, so nothing
                // is added; after a budget stop the whole intervals left are added, up to that
                // limit.
                const float left = std::floor(spawnAccumulator / interval);
                const float most = static_cast<float>(kMaxSlotsPerUpdate - std::min(slots, kMaxSlotsPerUpdate));
                auto counted = static_cast<std::uint32_t>(std::min(left, most));
                // The loop condition guarantees spawnedCount < maxCount here, so the subtraction
                // cannot wrap.
                if (maxCount != kUnlimited)
                    counted = std::min(counted, maxCount - spawnedCount);
                spawnedCount += counted;
                // Clearing both stores keeps a long frame from leaving a backlog that would burst
                // out in the next update.
                spawnAccumulator = 0.0f;
                realSpawnAccumulator = 0.0f;
                break;
            }
            spawnAccumulator -= interval;
            bool real = false;
            const float m = spawnMultiplier;
            // The multiplier thins out real spawns, not slots. At 10 per second and 0.5 a slot
            // comes each 0.1 s, but a real spawn needs 0.2 s, so about half the slots create a
            // particle. A slot yields at most one, so a multiplier above 1 cannot exceed the slot
            // rate. The test for 0 also guards the division.
            if (m > 0.0f) {
                const float realInterval = 1.0f / (m * particlesPerSecond);
                if (realSpawnAccumulator > realInterval) {
                    realSpawnAccumulator -= realInterval;
                    real = true;
                }
            }
            if (!candidatesFound) {
                rebuildCandidates();
                candidatesFound = true;
            }
            // A refused slot is still counted; the next pass sees room as false and drops the
            // rest.
            room = spawnOne(real);
            ++spawnedCount;
        }
    }
    if (maxCount != kUnlimited && spawnedCount >= maxCount)
        finished = true;
}

// Collects the entries whose window contains the current life fraction and which are below their
// maximum, then gives each its running share of the total weight. Weights 1 and 3 give 0.25 and
// 1.0.
void SolPartikelEmitter::rebuildCandidates()
{
    candidates.clear();
    const float r = getLifeFraction();
    for (PartikelEintrag &entry : entries) {
        // Once a removeOthers entry has been used, it discards the candidates before it and ends
        // the walk. If it fails its own test the list stays empty, and slots pass without a spawn.
        const bool last = entry.count > 0 && entry.removeOthers;
        if (last)
            candidates.clear();
        if (entry.start <= r && r <= entry.end && entry.belowMaximum())
            candidates.push_back(&entry);
        if (last)
            break;
    }
    float total = 0.0f;
    for (const PartikelEintrag *entry : candidates)
        total += entry->weight;
    float sum = 0.0f;
    for (PartikelEintrag *entry : candidates) {
        sum += entry->weight / total;
        entry->cumulativeShare = sum;
    }
}

// Uses one slot and returns false only when the manager refuses the spawn. An empty list, an
// unknown template or a slot that is not real returns true, so update carries on.
bool SolPartikelEmitter::spawnOne(bool real)
{
    if (candidates.empty()) {
        rebuildCandidates();
        return true;
    }
    const float u = particleU();
    PartikelEintrag *entry = nullptr;
    // The first share at or above u wins: with shares 0.25 and 1.0, u = 0.6 picks the second
    // entry.
    for (PartikelEintrag *candidate : candidates)
        if (candidate->cumulativeShare >= u) {
            entry = candidate;
            break;
        }
    // Rounding can leave the last share just below 1, so a u above it matches nothing; any
    // candidate is then taken, regardless of weight.
    if (!entry)
        entry = candidates[static_cast<std::size_t>(particleRand()) % candidates.size()];
    PartikelManager &manager = PartikelManager::getInstance();
    const SolPartikel *source = manager.findTemplate(entry->name);
    if (!source)
        return true;
    // Raised for slots that are not real too, so entry limits and circle angles advance the same
    // way at any multiplier.
    ++entry->count;
    // The entry may just have reached its maximum. The rebuild changes the candidate list, while
    // entry points into entries and stays valid.
    if (entry->maxCount != -1)
        rebuildCandidates();
    if (!real)
        return true;
    const std::size_t pathPoints =
        entry->hasPath ? PartikelManager::wavePathPoints(entry->halfWaves) : PartikelManager::pathPointsOf(*source);
    // Asked before cloning, so a refusal leaves no particle to dispose of.
    if (!manager.admitSpawn(*this, pathPoints))
        return false;
    SolPartikel *clone = source->clone();
    if (!entry->sound.empty())
        playSound(entry->sound);
    D3DXVECTOR2 circleDirection(0.0f, 0.0f);
    if (entry->circle) {
        // count was raised above and so starts at 1: with a maximum of 8 the first particle goes
        // to 45 degrees and the eighth to 360.
        const float degrees =
            static_cast<float>(entry->count) * 360.0f / static_cast<float>(static_cast<std::uint32_t>(entry->maxCount));
        const float radians = degrees * 3.14159265358979323846f / 180.0f;
        circleDirection = D3DXVECTOR2(std::cos(radians), std::sin(radians));
    }
    place(*clone, *entry, circleDirection);
    if (entry->hasPath) {
        // Drawn into variables because the evaluation order of function arguments is unspecified,
        // and the order of draws must stay fixed.
        const float su = particleU(), sv = particleU();
        const D3DXVECTOR2 from = PartikelEintrag::pointIn(entry->pathStart, su, sv);
        const float eu = particleU(), ev = particleU();
        const D3DXVECTOR2 to = PartikelEintrag::pointIn(entry->pathEnd, eu, ev);
        // Replaces a path shared with the template; this gives up the clone's reference alone and
        // leaves the template's path in place.
        clone->setPath(manager.makeWavePath(from, to, entry->amplitude, entry->halfWaves), entry->pathMode);
    }
    // A spawned emitter inherits the thinning, limited to 0 to 1, so its own particles are reduced
    // as well.
    if (auto *emitter = dynamic_cast<SolPartikelEmitter *>(clone))
        emitter->spawnMultiplier = std::clamp(spawnMultiplier, 0.0f, 1.0f);
    manager.addRunning(clone);
    return true;
}

// An object takes precedence over a window. With neither, the clone starts at the emitter's
// current position, and a null direction makes start draw the angle from the clone's own range.
void SolPartikelEmitter::place(SolPartikel &clone, const PartikelEintrag &entry, const D3DXVECTOR2 &circleDirection)
{
    if (spawnedOn)
        placeOnObject(clone, entry);
    else if (attachedWindow)
        placeOnWindow(clone, entry);
    else
        clone.start(position, entry.circle ? &circleDirection : nullptr);
}

void SolPartikelEmitter::placeOnObject(SolPartikel &clone, const PartikelEintrag &entry)
{
    const TableBounds b = spawnedOn->getBounds();
    const Vel3D::SpriteDrawParams placement(D3DXVECTOR2(b.left, b.top), D3DXVECTOR2(b.right - b.left, b.bottom - b.top),
                                            b.rotation, b.pivot, Vel3D::SpriteDrawParams::CENTRE_RELATIVE);
    D3DXMATRIX m;
    placement.getTransform(m);
    D3DXVECTOR2 point(b.left, b.top);
    D3DXVECTOR2 direction(0.0f, 0.0f);
    Vel3D::Texture2D *texture = getObjectTexture(*spawnedOn);
    const platform::RECT r = texture ? texture->getRect() : platform::RECT{};
    if (texture && !isEmpty(r)) {
        // Object units per texture pixel: a rectangle 64 pixels wide on an object 128 wide gives
        // 2. The matrix then applies the object's place and rotation.
        const D3DXVECTOR2 scale(placement.size.x / static_cast<float>(r.right - r.left),
                                placement.size.y / static_cast<float>(r.bottom - r.top));
        ensureOpaquePixels(*texture);
        unsigned x = 0, y = 0;
        texture->pixelIndexToXY(texture->getRandomOpaquePixelInRect(r), x, y);
        point = transformed(m, static_cast<float>(x) * scale.x, static_cast<float>(y) * scale.y);
        const D3DXVECTOR2 centre =
            transformed(m, static_cast<float>((r.right - r.left) / 2 + r.left) * scale.x,
                        static_cast<float>((r.bottom - r.top) / 2 + r.top) * scale.y);
        if (!entry.circle)
            direction = point - centre;
    }
    clone.start(point, &direction);
    // Set after start, which does not touch the key, and taken from the object's key at the moment
    // of spawning.
    clone.sortKey = spawnedOn->getSortKey() + 1.0f;
}

void SolPartikelEmitter::placeOnWindow(SolPartikel &clone, const PartikelEintrag &entry)
{
    const Vel3D::FRect s = attachedWindow->getScreenRect();
    const Vel3D::SpriteDrawParams placement(D3DXVECTOR2(s.left, s.top), D3DXVECTOR2(s.right - s.left, s.bottom - s.top),
                                            0.0f, D3DXVECTOR2(0.0f, 0.0f), Vel3D::SpriteDrawParams::CENTRE_RELATIVE);
    D3DXMATRIX m;
    placement.getTransform(m);
    D3DXVECTOR2 point(s.left, s.top);
    D3DXVECTOR2 direction(0.0f, 0.0f);
    const Vel3D::GUIDrawOptions &options = attachedWindow->getDrawOptions();
    Vel3D::Texture2D *texture = options.getNormalTexture();
    platform::RECT r = texture ? texture->getRect() : platform::RECT{};
    if (texture && options.useNormalPart)
        r = platform::RECT{static_cast<std::int32_t>(options.normalPart.left),
                           static_cast<std::int32_t>(options.normalPart.top),
                           static_cast<std::int32_t>(options.normalPart.right),
                           static_cast<std::int32_t>(options.normalPart.bottom)};
    if (texture && !isEmpty(r)) {
        const D3DXVECTOR2 scale(placement.size.x / static_cast<float>(r.right - r.left),
                                placement.size.y / static_cast<float>(r.bottom - r.top));
        ensureOpaquePixels(*texture);
        unsigned x = 0, y = 0;
        // The pixel is drawn from the whole texture, but the window may show just a part, so draws
        // outside r are repeated. The bound keeps a part with few or no opaque pixels from looping
        // forever; after it the last pixel drawn is used.
        for (int tries = 0; tries < 1000; ++tries) {
            texture->pixelIndexToXY(texture->getRandomOpaquePixel(), x, y);
            // Widened to a signed type so that the comparison with the rectangle's signed edges
            // does not convert those to unsigned.
            const auto px = static_cast<std::int64_t>(x), py = static_cast<std::int64_t>(y);
            if (r.left <= px && px <= r.right && r.top <= py && py <= r.bottom)
                break;
        }
        // Pixel coordinates count from the texture's corner, so the part's origin is taken off
        // first: with left at 100, pixel 130 lies 30 into the window's picture before scaling.
        point = transformed(m, (static_cast<float>(x) - static_cast<float>(r.left)) * scale.x,
                            (static_cast<float>(y) - static_cast<float>(r.top)) * scale.y);
        const D3DXVECTOR2 centre = transformed(m, static_cast<float>((r.right - r.left) / 2) * scale.x,
                                               static_cast<float>((r.bottom - r.top) / 2) * scale.y);
        if (!entry.circle)
            direction = point - centre;
    }
    clone.start(point, &direction);
    clone.sortKey = 10000.0f;
}

} // namespace Solitaire
