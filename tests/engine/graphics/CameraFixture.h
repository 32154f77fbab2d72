// Most camera tests run against the device interface's screen size alone (no
// device is created): the screen is the wished display mode, read by every
// camera made afterwards. Device resets are tested on a real device
// (CameraDeviceTest.cpp).
#pragma once

#include "engine/graphics/device/D3DInterface.h"
#include "platform/base/D3DXMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

inline std::ostream &operator<<(std::ostream &os, const D3DXVECTOR3 &v)
{
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

namespace cameratest {

inline ::testing::AssertionResult nearVector(const D3DXVECTOR3 &actual, const D3DXVECTOR3 &expected,
                                             float tolerance = 1e-4f)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not near " << expected;
}

inline ::testing::AssertionResult nearMatrix(const D3DXMATRIX &actual, const D3DXMATRIX &expected,
                                             float tolerance = 1e-4f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const float allowed = tolerance * std::fmax(1.0f, std::fabs(expected.m[r][c]));
            if (!(std::fabs(actual.m[r][c] - expected.m[r][c]) <= allowed))
                return ::testing::AssertionFailure() << "element _" << r + 1 << c + 1 << " is " << actual.m[r][c]
                                                     << ", expected " << expected.m[r][c];
        }
    return ::testing::AssertionSuccess();
}

inline bool isFinite(const D3DXMATRIX &m)
{
    for (const auto &row : m.m)
        for (const float v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Vel3D::D3DInterface::destroyInstance();
        params.desiredMode.Width = 1024;
        params.desiredMode.Height = 768;
        Vel3D::D3DInterface::getInstance().setInitParams(&params);
    }
    void TearDown() override { Vel3D::D3DInterface::destroyInstance(); }

    // The screen size for cameras made from now on.
    void resizeScreen(unsigned width, unsigned height)
    {
        params.desiredMode.Width = width;
        params.desiredMode.Height = height;
    }

    Vel3D::D3DInitParams params{nullptr};
};

} // namespace cameratest
