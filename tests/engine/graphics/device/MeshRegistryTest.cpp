/*
 * Checks that the mesh registry looks up animated meshes alone, by exact name, and that its lists
 * hold one reference to each mesh until releaseAll().
 */
#include "engine/graphics/device/MeshRegistry.h"

#include <gtest/gtest.h>

TEST(MeshRegistry, FindsAnimatedMeshesByExactNameAndReleasesEveryRecord)
{
    Vel3D::MeshRegistry registry;
    EXPECT_EQ(registry.findAnimatedMesh(L"x"), nullptr);

    auto *still = new Vel3D::NamedObject(L"x");
    auto *moving = new Vel3D::NamedObject(L"walk");
    registry.getStaticMeshes().push_back(still);
    registry.getAnimatedMeshes().push_back(moving);
    EXPECT_EQ(registry.findAnimatedMesh(L"x"), nullptr) << "a static mesh is not an animated one";
    EXPECT_EQ(registry.findAnimatedMesh(L"Walk"), nullptr) << "names compare exactly";
    EXPECT_EQ(registry.findAnimatedMesh(L"walk"), moving);
    // One reference comes from new and one is taken by the list. releaseAll() gives back the
    // list's, so the test must still release its own.
    EXPECT_EQ(still->getRefCount(), 2);

    registry.releaseAll();
    EXPECT_EQ(still->getRefCount(), 1);
    EXPECT_EQ(moving->getRefCount(), 1);
    EXPECT_EQ(registry.findAnimatedMesh(L"walk"), nullptr);
    still->release();
    moving->release();
}
