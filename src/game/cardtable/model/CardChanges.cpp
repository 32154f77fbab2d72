// Deferred and animated changes of a card, its change delay, its per-frame
// update and the wobble of a marked card.
#include "game/cardtable/model/Karte.h"

#include "engine/core/math/Random.h"
#include "game/presentation/style/Style.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

namespace {

// Bit numbers of the pending speeds.
constexpr int kSpeedPosition = 0, kSpeedFace = 1, kSpeedScale = 2, kSpeedLock = 3, kSpeedKey = 4,
              kSpeedRotation = 5, kSpeedAlpha = 6;

// Counts the shifts that bring the bit down to 1, so 8 passes 4 and 2 and gives 3. The argument
// has to be a single bit; 0 gives 0, the same as 1.
int bitIndex(std::uint8_t bit)
{
    int index = 0;
    while (bit > 1) {
        bit >>= 1;
        ++index;
    }
    return index;
}

// Start, end and value all become the target, so a later evaluation at any progress still gives
// it. The stored speed stays as it was, which applyMarkMotion relies on when it passes that speed
// back in.
template <class T>
void jumpTo(CardValue<T> &animation, const T &target)
{
    animation.start = target;
    animation.end = target;
    animation.value = target;
    animation.progress = 1.0f;
}

// Starts from the value shown now, so a change in the middle of an animation doesn't make the card
// jump. The negated test also sends a NaN speed to the jump.
template <class T>
void restart(CardValue<T> &animation, const T &target, float speed)
{
    if (!(speed > 0.0f)) {
        jumpTo(animation, target);
        return;
    }
    animation.start = animation.value;
    animation.end = target;
    animation.progress = 0.0f;
    animation.speed = speed;
    animation.running = true;
}

bool sameValue(float a, float b) { return a == b; }
bool sameValue(const D3DXVECTOR4 &a, const D3DXVECTOR4 &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Brings an angle into -90 to 90 by half turns: 350 becomes 170 and then -10, while 90 and -90
// stay. A value that isn't finite comes back as it is, since fmod would turn an infinity into NaN.
float foldAngle(float angle)
{
    if (!std::isfinite(angle))
        return angle;
    angle = std::fmod(angle, 360.0f);
    while (angle > 90.0f)
        angle -= 180.0f;
    while (angle < -90.0f)
        angle += 180.0f;
    return angle;
}

} // namespace

// Compares with the end, not the shown value: a repeated request for the target already under way
// leaves the running animation alone.
template <class T>
void Karte::applyChange(CardValue<T> &animation, const T &target, float speed)
{
    if (!sameValue(animation.end, target))
        restart(animation, target, speed);
}

// Returns true when the change has to wait. All deferred changes share one delay, so a newer
// positive delay replaces the older one for all of them. A call without delay still waits if its
// bit is already pending: after an alpha of 0 with delay 0.5, an alpha of 1 with delay 0 just
// replaces the waiting target and speed.
bool Karte::deferChange(std::uint8_t bit, float speed, float delay)
{
    pendingSpeeds[bitIndex(bit)] = speed;
    if (delay > 0.0f) {
        pendingFlags |= bit;
        pendingDelay = delay;
        return true;
    }
    return pendingDelay > 0.0f && (pendingFlags & bit) != 0;
}

void Karte::setFaceUp(bool up, float speed, float delay)
{
    // Stored before the deferral is decided, because applyPendingChanges reads the target from
    // here once the delay has run out.
    pendingFaceUp = up;
    if (deferChange(PENDING_FACE, speed, delay))
        return;
    if ((face.end > 0.5f) != up) {
        restart(face, up ? 1.0f : 0.0f, speed);
        descriptionChanged = true;
    }
}

void Karte::setLock(const D3DXVECTOR4 &target, float speed, float delay)
{
    pendingLock = target;
    if (!deferChange(PENDING_LOCK, speed, delay))
        applyChange(lockChannels, target, speed);
}

void Karte::setKey(const D3DXVECTOR4 &target, float speed, float delay)
{
    pendingKey = target;
    if (!deferChange(PENDING_KEY, speed, delay))
        applyChange(keyChannels, target, speed);
}

void Karte::setAlpha(float target, float speed, float delay)
{
    pendingAlpha = target;
    if (!deferChange(PENDING_ALPHA, speed, delay))
        applyChange(alpha, target, speed);
}

void Karte::setScale(float target, float speed, float delay)
{
    pendingScale = target;
    if (!deferChange(PENDING_SCALE, speed, delay))
        applyChange(scale, target, speed);
}

void Karte::moveTo(const D3DXVECTOR2 &target, float speed, float delay)
{
    pendingPosition = target;
    if (!deferChange(PENDING_POSITION, speed, delay))
        startMove(target, speed);
}

// Turns a speed in table units into a progress rate by dividing it by the distance. With speed 400
// and multiplier 1, a way of 200 gives a rate of 2; under a cap of 100 the same way counts as 100
// and gives 4.
void Karte::startMove(const D3DXVECTOR2 &target, float speed)
{
    // A target within 0.1 of the current end on both axes doesn't restart the move. Without a
    // positive speed the exact target is still set.
    const bool changed = std::fabs(target.x - position.end.x) > 0.1f || std::fabs(target.y - position.end.y) > 0.1f;
    if (!changed) {
        if (!(speed > 0.0f))
            jumpTo(position, target);
        return;
    }
    // Measured from the shown position, since restart begins the move there and not at the old
    // end.
    const D3DXVECTOR2 way = target - position.value;
    float distance = std::sqrt(way.x * way.x + way.y * way.y);
    float multiplier = 1.0f;
    if (style) {
        // A cap of 0 or less means no cap (never a division by zero).
        if (style->anordnenMaxLinDist > 0.0f)
            distance = std::min(distance, style->anordnenMaxLinDist);
        multiplier = style->anordnenSpeedMult;
    }
    // A card already shown at its target has no distance to divide by; the rate of 0 makes restart
    // jump there, which also ends a move that was leading elsewhere.
    const float rate = distance > 0.0f ? speed / distance * multiplier : 0.0f;
    restart(position, target, std::isfinite(rate) ? rate : 0.0f);
}

void Karte::rotateTo(float angle, float speed, float delay, bool fold)
{
    // Folded before it is stored, so the waiting target and the one applied at once are the same
    // angle: 200 is kept as 20.
    if (fold)
        angle = foldAngle(angle);
    pendingRotation = angle;
    pendingFold = fold;
    if (!deferChange(PENDING_ROTATION, speed, delay))
        startRotation(angle, speed);
}

void Karte::startRotation(float angle, float speed) { restart(rotation, angle, speed); }

// update calls this every frame with the reduced delay and no new bits. The waiting changes are
// applied only on the step from a positive delay to one that isn't, for example from 0.02 to
// -0.03.
void Karte::setDelay(float delay, std::int32_t bits)
{
    const float old = pendingDelay;
    pendingDelay = delay;
    pendingFlags |= static_cast<std::uint8_t>(bits);
    if (old > 0.0f && !(delay > 0.0f))
        applyPendingChanges();
    // Cleared after the changes are applied, because applyPendingChanges reads these flags. Bits
    // handed in with no delay, while none was running, are dropped here without being applied.
    if (!(pendingDelay > 0.0f))
        pendingFlags = 0;
}

void Karte::applyPendingChanges()
{
    const std::uint8_t flags = pendingFlags;
    // Applied in this order, each with its pending target and speed.
    if (flags & PENDING_POSITION)
        startMove(pendingPosition, pendingSpeeds[kSpeedPosition]);
    // A card already turning to the wanted side is left alone, so its description is marked as
    // changed only when the face really turns.
    if (flags & PENDING_FACE && (face.end > 0.5f) != pendingFaceUp) {
        restart(face, pendingFaceUp ? 1.0f : 0.0f, pendingSpeeds[kSpeedFace]);
        descriptionChanged = true;
    }
    if (flags & PENDING_SCALE)
        applyChange(scale, pendingScale, pendingSpeeds[kSpeedScale]);
    if (flags & PENDING_ROTATION)
        startRotation(pendingRotation, pendingSpeeds[kSpeedRotation]);
    if (flags & PENDING_LOCK)
        applyChange(lockChannels, pendingLock, pendingSpeeds[kSpeedLock]);
    if (flags & PENDING_KEY)
        applyChange(keyChannels, pendingKey, pendingSpeeds[kSpeedKey]);
    if (flags & PENDING_ALPHA)
        applyChange(alpha, pendingAlpha, pendingSpeeds[kSpeedAlpha]);
}

// The fly path goes first, so the values it sets are in place before the animations advance.
// Delays are counted down after the animations, so an animated change released in this frame takes
// its first step in the next.
void Karte::update(float step)
{
    if (flyPath)
        followFlyPath(step);
    position.update(step);
    rotation.update(step);
    face.update(step);
    alpha.update(step);
    scale.update(step);
    lockChannels.update(step);
    keyChannels.update(step);
    markOffset.update(step);
    markRotation.update(step);
    if (markKind != 0 && markOffset.progress >= 1.0f && markRotation.progress >= 1.0f)
        applyMarkMotion(); // the next swing while the mark lasts
    // A time of -10 or below is not counted down, so such a mark has no end of its own.
    if (markKind != 0 && markTime > -10.0f) {
        markTime -= step;
        if (!(markTime > 0.0f)) {
            markKind = 0;
            markTime = kNoMarkTime;
            // With the kind now 0 no motion is found, and the card swings back to its resting
            // place.
            applyMarkMotion();
        }
    }
    if (pendingDelay > 0.0f)
        setDelay(pendingDelay - step, 0);
    if (selectableDelay > 0.0f) {
        selectableDelay -= step;
        if (!(selectableDelay > 0.0f))
            selectable = pendingSelectable;
    }
    if (revealDelay > 0.0f)
        revealDelay -= step;
}

void Karte::setMark(std::int32_t kind, float time)
{
    KartenObjekt::setMark(kind, time);
    applyMarkMotion();
}

// Chooses the next target of the wobble from the side the card is shown on now. Without a motion,
// offset and rotation return to zero at the speed of the last swing.
void Karte::applyMarkMotion()
{
    const Style::MarkMotion *motion = nullptr;
    if (style && markKind != 0) {
        auto it = style->markMotions.find(markKind);
        if (it != style->markMotions.end())
            motion = &it->second;
    }
    if (!motion) {
        restart(markOffset, D3DXVECTOR2(0, 0), markOffset.speed);
        restart(markRotation, 0.0f, markRotation.speed);
        return;
    }
    const float ax = motion->amplitudeX, ay = motion->amplitudeY;
    const bool shownX = markOffset.value.x > 0.0f, shownY = markOffset.value.y > 0.0f;
    bool plusX = !shownX, plusY = !shownY;
    if (ax != 0.0f && ay != 0.0f) {
        // Bit 0 stands for plus x and bit 1 for plus y. Drawing again until the result differs
        // from the shown corner keeps the card from swinging to where it already is: from 3, a
        // draw of 1 means plus x and minus y.
        const unsigned shown = (shownX ? 1u : 0u) | (shownY ? 2u : 0u);
        unsigned bits = shown;
        while (bits == shown)
            bits = Vel3D::randomUInt(0u, 4u);
        plusX = (bits & 1u) != 0;
        plusY = (bits & 2u) != 0;
    } else if (ax == 0.0f) {
        plusX = shownX;
    } else {
        plusY = shownY;
    }
    const float speed = motion->speed;
    restart(markOffset, D3DXVECTOR2(plusX ? ax : -ax, plusY ? ay : -ay), speed);
    // restart leaves the speed untouched when it jumps, so it is set here as well; the way back to
    // rest uses it.
    markOffset.speed = speed;
    restart(markRotation, markRotation.value > 0.0f ? -motion->rotation : motion->rotation, speed);
    markRotation.speed = speed;
}

} // namespace Solitaire

namespace Solitaire {

// Moves all points of the animation by the same amount, so a running move keeps its progress and
// its shape. The pending target moves too, or a deferred move would later lead to the old place.
void Karte::shiftBy(const D3DXVECTOR2 &delta)
{
    position.start += delta;
    position.end += delta;
    position.value += delta;
    pendingPosition += delta;
}

} // namespace Solitaire
