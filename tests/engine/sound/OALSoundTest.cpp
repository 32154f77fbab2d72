/*
 * Takes the OALSound singleton through init, repeated init and destruction, then through an init
 * that finds no device.
 */
#include "engine/sound/OALSound.h"

#include <gtest/gtest.h>

using Vel3DNew::OALSound;

TEST(OALSound, OpensTheDeviceOnceAndPlaysNothing)
{
    // An instance kept from an earlier test in this process could already hold a context and fail
    // the check below.
    OALSound::destroyInstance();
    OALSound &sound = OALSound::getInstance();
    EXPECT_FALSE(sound.hasContext());
    ASSERT_TRUE(sound.init(Vel3DNew::SoundInitParams())) << "ALSOFT_DRIVERS=null gives a device in tests";
    EXPECT_TRUE(sound.hasContext());
    EXPECT_TRUE(sound.init(Vel3DNew::SoundInitParams())) << "a second init keeps the context";
    EXPECT_EQ(sound.getDefaultWavebank(), nullptr);
    sound.update();
    OALSound::destroyInstance();

    OALSound &missing = OALSound::getInstance();
    missing.simulateMissingDevice(true);
    EXPECT_FALSE(missing.init(Vel3DNew::SoundInitParams()));
    EXPECT_FALSE(missing.hasContext());
    OALSound::destroyInstance();
}
