// The camera's per-frame update and its depth-of-field focus values.
#include "engine/graphics/cameras/Camera.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace Vel3D {

namespace {

// A function-local static is built on its first use, so a source can be registered even during the
// static initialisation of another translation unit.
std::function<CameraDepthPass *()> &depthPassSource()
{
    static std::function<CameraDepthPass *()> source;
    return source;
}

} // namespace

void setCameraDepthPassSource(std::function<CameraDepthPass *()> source) { depthPassSource() = std::move(source); }

CameraDepthPass *getCameraDepthPass()
{
    const std::function<CameraDepthPass *()> &source = depthPassSource();
    // Calling an empty std::function throws, so with no source set the answer is null.
    // sampleFocalDistance relies on that to skip its sampling.
    return source ? source() : nullptr;
}

// Eases the focal distance towards its target by a fraction k of the remaining gap. With
// changeSpeed 2 and elapsed 0.1, k is 0.2, so a value of 10 with target 20 becomes 12. Capping k
// at 1 keeps a long frame from overshooting the target.
void Camera::update(const double &elapsed)
{
    if (m_attachPoint)
        updateMatrices();
    if (m_focus.calcType != FDCT_NULL) {
        double k = static_cast<double>(m_focus.changeSpeed) * elapsed;
        if (k > 1.0)
            k = 1.0;
        m_focalCurrent += static_cast<float>((m_focalTarget - m_focalCurrent) * k);
    }
}

bool Camera::isFocalDistanceCalculated() const { return m_focus.calcFocalDist && m_focus.calcType != FDCT_NULL; }

bool Camera::isFocalLengthCalculated() const { return m_focus.calcFocalLength && m_focus.calcType != FDCT_NULL; }

float Camera::getFocalDistance() { return computeFocalDistance(); }

float Camera::getFocalLength()
{
    // This branch computes a new distance target, while the one below only reads the current
    // value. There, near 0, far 100, current 50 and limits 0.2 and 0.6 give (0.5 * 0.4 + 0.2) *
    // 100 = 40.
    if (m_focus.lengthFromDistance)
        return computeFocalDistance() * m_focus.lengthMax;
    const double span = m_far - m_near;
    return static_cast<float>(
        (m_focalCurrent / span * (m_focus.lengthMax - m_focus.lengthMin) + m_focus.lengthMin) * m_far);
}

// Sets only the target and returns the eased value, so a new target shows in the result over the
// following calls of update.
float Camera::computeFocalDistance()
{
    switch (m_focus.calcType) {
    case FDCT_ZBUFFER: sampleFocalDistance(); return m_focalCurrent;
    case FDCT_FAR: m_focalTarget = static_cast<float>(m_far); return m_focalCurrent;
    default: return 0.0f;
    }
}

void Camera::sampleFocalDistance()
{
    m_focalHits = 0;
    double sum = 0.0;
    CameraDepthPass *pass = getCameraDepthPass();
    const double angle = getFovInUse();
    const D3DXVECTOR3 position = getPosition();
    for (std::uint32_t ring = 1; pass && ring <= m_focus.rings + 1; ++ring) {
        // Rings of samples around the screen centre, FOCAL_WINKEL degrees
        // of the view wide at the first ring.
        double radius = 0.0;
        // The radius is a fraction of the screen: winkel 10, angle 40 and 2 rings give 0.0625,
        // 0.125 and 0.1875. With rings 0 the loop still runs once, with every sample at the
        // centre.
        if (m_focus.rings > 0 && angle > 0.0)
            radius = m_focus.winkel / angle * 0.5 * ring / m_focus.rings;
        for (std::uint32_t i = 0; i < m_focus.samples; ++i) {
            const double a = static_cast<double>(i) / m_focus.samples * 2.0 * std::numbers::pi;
            const D3DXVECTOR2 point(static_cast<float>(0.5 + radius * std::cos(a)),
                                    static_cast<float>(0.5 + radius * std::sin(a)));
            D3DXVECTOR3 hit;
            // The first sample of a ring renders the pass for this camera.
            if (!pass->getWorldPosition(hit, *this, point, i == 0 ? 0 : -1))
                continue;
            const D3DXVECTOR3 d = hit - position;
            sum += D3DXVec3Length(&d);
            ++m_focalHits;
        }
    }
    // Samples without a hit are left out of the mean, and with no hit at all the far plane becomes
    // the target.
    m_focalTarget = m_focalHits ? static_cast<float>(sum / m_focalHits) : static_cast<float>(m_far);
}

} // namespace Vel3D
