// sceneview run as a maintainer runs it, headless: the demo scene through
// the shipped configurations to PNG files, and what it says of missing and
// damaged ones.
#include "DemoProbe.h"
#include "DemoScene.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/graphics/device/D3DInterface.h"
#include "platform/base/Image.h"
#include "support/BuildPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace {

// The size handed to --size on each run, and the row stride where a picture of that size is
// indexed. The water maps are square and are indexed by their own width instead.
constexpr int kWidth = 320, kHeight = 240;

// Runs sceneview in the game data folder; its exit code. What it prints
// goes to `output` when given.
int runSceneview(const std::string &arguments, const std::filesystem::path &errors,
                 const std::filesystem::path &output = "/dev/null")
{
    // The cd lets relative names such as data\Render\Demo\post.rp resolve inside the game data.
    // Single quotes keep the shell from eating the backslashes in those names, so callers quote
    // their own arguments the same way. Both redirections truncate, so `errors` and `output` hold
    // the latest run's text and must be read before the next run.
    const std::string command = "cd '" + (testsupport::sourceDir() / "gamedata").string() + "' && '" +
                                testsupport::sceneviewProgram().string() + "' --size " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + " " + arguments + " >'" + output.string() + "' 2>'" +
                                errors.string() + "'";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit code. A shell that did not exit normally, or
    // could not be started, becomes -1, which matches none of the codes 0, 1 and 2 the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

platform::Image load(const std::filesystem::path &file)
{
    // An empty file is never handed to the decoder. EXPECT_ is used because ASSERT_ cannot stand
    // in a function that returns a value; after a failure an image is still returned, so a caller
    // has to check its size before indexing pixels.
    const std::string bytes = testsupport::readBytes(file);
    platform::Image image;
    EXPECT_TRUE(!bytes.empty() && platform::decodeImage(bytes.data(), bytes.size(), image)) << file;
    return image;
}

// Adds red, green and blue and drops alpha, so the range is 0 to 765; white 0xFFFFFFFF gives 765.
// Margins in the tests below are on this scale, where 60 means 20 per channel.
int brightness(std::uint32_t argb) { return static_cast<int>(((argb >> 16) & 0xff) + ((argb >> 8) & 0xff) + (argb & 0xff)); }

} // namespace

// Draws the same scene through two configurations and compares them at two points: one on the
// cube, to prove that the projection hits it, and one just outside it, where extra light in the
// second picture can come from the glow.
TEST(SceneView, GlowOfThePostConfigurationLightsBesideTheCube)
{
    testsupport::TempDir out;
    const std::filesystem::path errors = out.path() / "errors.txt";
    for (const char *config : {"forward", "post"})
        ASSERT_EQ(runSceneview(std::string("--config 'data\\Render\\Demo\\") + config + ".rp' --png '" +
                                (out.path() / (std::string(config) + ".png")).string() + "'",
                            errors),
                  0)
            << testsupport::readBytes(errors);
    EXPECT_EQ(testsupport::readBytes(errors).find(".rp:"), std::string::npos)
        << "the shipped configurations load without a warning: " << testsupport::readBytes(errors);
    const platform::Image forward = load(out.path() / "forward.png");
    const platform::Image post = load(out.path() / "post.png");
    ASSERT_EQ(forward.width, kWidth);
    ASSERT_EQ(post.height, kHeight);

    // Where the scene's own camera puts the cube (no device: nothing drawn).
    Vel3D::DataWarningLog quiet;
    sceneview::DemoScene scene;
    // The index uses kWidth as the stride, which is why the picture sizes are asserted first. The
    // point has to project inside the picture, since the index is not checked.
    auto pixel = [&](const platform::Image &image, const D3DXVECTOR3 &point) {
        const auto [x, y] = rendertest::pixelOf(scene.camera(), point, kWidth, kHeight);
        return image.pixels[static_cast<std::size_t>(y * kWidth + x)];
    };
    // The cube reaches 0.5 from its centre, so this is the middle of the face turned towards the
    // camera, whose normal (0, 0, -1) gives the expected lit colour.
    const D3DXVECTOR3 front = rendertest::demo::kCubeCentre + D3DXVECTOR3(0, 0, -0.5f);
    EXPECT_TRUE(rendertest::nearRgb(pixel(forward, front),
                                    rendertest::lit(rendertest::demo::kCubeColour, D3DXVECTOR3(0, 0, -1))))
        << "the cube's lit face through forward.rp";
    // From the middle of the front face, 0.65 up is 0.15 past the cube's top edge at 0.5: near
    // enough for the glow to reach, yet off the cube itself. The margin of 12 keeps rounding
    // differences from passing as glow.
    const D3DXVECTOR3 beside = front + D3DXVECTOR3(0, 0.65f, 0);
    EXPECT_GT(brightness(pixel(post, beside)), brightness(pixel(forward, beside)) + 12)
        << std::hex << pixel(post, beside) << " over " << pixel(forward, beside);
    Vel3D::D3DInterface::destroyInstance();
}

TEST(SceneView, MissingConfigurationFailsAndADamagedOneStillDraws)
{
    testsupport::TempDir out;
    const std::filesystem::path errors = out.path() / "errors.txt";
    const std::string png = (out.path() / "out.png").string();
    // An unreadable configuration ends with 1 and a bad command line with 2. The check that no
    // picture exists has to come before the later runs, which write to the same name.
    EXPECT_EQ(runSceneview("--config 'data\\Render\\Demo\\nothing.rp' --png '" + png + "'", errors), 1);
    EXPECT_NE(testsupport::readBytes(errors).find("cannot read the configuration"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_EQ(runSceneview("--png '" + png + "'", errors), 2) << "no --config";

    out.write("data/bad.rp", "<R>\n<RENDERPASS NAME=\"DEFAULT\" TYPE=\"SHADOWS\"/>\n"
                             "<ACTIVE_RENDERPASSES> \"|DEFAULT MISSING|\" </ACTIVE_RENDERPASSES></R>");
    EXPECT_EQ(runSceneview("--root '" + out.path().string() + "' --config 'data\\bad.rp' --png '" + png + "'", errors),
              0);
    const std::string said = testsupport::readBytes(errors);
    EXPECT_NE(said.find("data\\bad.rp:2: R/RENDERPASS[DEFAULT]: TYPE: \"SHADOWS\" is no render pass kind"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("data\\bad.rp:3: R/ACTIVE_RENDERPASSES: \"MISSING\" names no render pass"), std::string::npos)
        << said;
    EXPECT_EQ(load(png).width, kWidth) << "still a picture";

    // Here the configuration itself is good, so the exit code 1 comes from the target name alone.
    // The run after it, with a target that exists, shows that --target as such is accepted.
    EXPECT_EQ(runSceneview("--config 'data\\Render\\Demo\\post.rp' --target NOTHING --png '" + png + "'", errors), 1);
    EXPECT_NE(testsupport::readBytes(errors).find("no target \"NOTHING\""), std::string::npos);
    EXPECT_EQ(runSceneview("--config 'data\\Render\\Demo\\forward.rp' --target FORWARD --png '" + png + "'", errors), 0);
}

TEST(SceneView, DepthConfigurationShadesByDistanceAndPicksFindTheGround)
{
    testsupport::TempDir out;
    const std::filesystem::path errors = out.path() / "errors.txt", said = out.path() / "said.txt";
    const std::string png = (out.path() / "depth.png").string();
    // The linear-depth pass of the depth-of-field chain draws the post
    // effect's extra target "DEPTH".
    ASSERT_EQ(runSceneview("--config 'data\\Render\\Demo\\depth.rp' --target DEPTH --pick 0.5,0.5 --png '" + png + "'",
                           errors, said),
              0)
        << testsupport::readBytes(errors);
    EXPECT_EQ(testsupport::readBytes(errors).find(".rp:"), std::string::npos) << testsupport::readBytes(errors);
    const platform::Image depth = load(png);
    ASSERT_EQ(depth.width, kWidth);
    const auto grey = [&depth](int x, int y) {
        return brightness(depth.pixels[static_cast<std::size_t>(y * depth.width + x)]);
    };
    // Rows count downwards, so row 236 shows ground close to the camera and row 100 ground farther
    // off. Depth is written as grey that brightens with distance, and 60 asks for at least 20
    // steps per channel between the two.
    EXPECT_LT(grey(kWidth / 2, kHeight - 4) + 60, grey(kWidth / 2, kHeight / 2 - 20))
        << "the near ground darker than the far";
    EXPECT_EQ(grey(kWidth / 2, 4), 3 * 255) << "the sky: the clear colour";

    // The view's centre ray meets the ground where the eye (0, 4.5, -11)
    // looking at (0, 1, 0) reaches y = 0: z = -11 + 11 x 4.5 / 3.5.
    const std::string text = testsupport::readBytes(said);
    float x = 0, y = 0, z = 0;
    // The three conversions succeed only if the line starts with the pick echoed as it was given,
    // so a changed output format fails here, before the numbers are compared. The expected z works
    // out as -11 + 49.5 / 3.5, about 3.14.
    ASSERT_EQ(std::sscanf(text.c_str(), "pick 0.5,0.5: %f,%f,%f", &x, &y, &z), 3) << text;
    EXPECT_NEAR(x, 0.0f, 0.05f);
    EXPECT_NEAR(y, 0.0f, 0.05f);
    EXPECT_NEAR(z, -11.0f + 11.0f * 4.5f / 3.5f, 0.1f);
}

TEST(SceneView, DepthOfFieldFocusedOnTheCubeKeepsItSharpAndBlursTheFarGround)
{
    testsupport::TempDir out;
    const std::filesystem::path errors = out.path() / "errors.txt", said = out.path() / "said.txt";
    // Both runs share this text so that their pictures can be compared pixel by pixel. It ends
    // inside an open quote, which the "'" added after the file name closes.
    const std::string view = " --look -2.2,0.5,0.2 --autofocus --png '";
    const std::string sharpPng = (out.path() / "sharp.png").string(), dofPng = (out.path() / "dof.png").string();
    ASSERT_EQ(runSceneview("--config 'data\\Render\\Demo\\forward.rp'" + view + sharpPng + "'", errors), 0)
        << testsupport::readBytes(errors);
    ASSERT_EQ(runSceneview("--config 'data\\Render\\Demo\\depth.rp'" + view + dofPng + "'", errors, said), 0)
        << testsupport::readBytes(errors);
    EXPECT_EQ(testsupport::readBytes(errors).find(".rp:"), std::string::npos) << testsupport::readBytes(errors);
    // The eye (0, 4.5, -11) sees the cube's near face about 11.5 away.
    float focus = 0;
    ASSERT_EQ(std::sscanf(testsupport::readBytes(said).c_str(), "focus: %f", &focus), 1) << testsupport::readBytes(said);
    // The point given to --look lies sqrt(2.2² + 4² + 11.2²), about 12.1, from the eye. That is
    // outside the tolerance, so the focus has to come from the surface seen there and not from the
    // look-at point.
    EXPECT_NEAR(focus, 11.55f, 0.3f);

    const platform::Image sharp = load(sharpPng), dof = load(dofPng);
    ASSERT_EQ(sharp.width, kWidth);
    ASSERT_EQ(dof.width, kWidth);
    const auto at = [](const platform::Image &image, int x, int y) {
        return image.pixels[static_cast<std::size_t>(y * image.width + x)];
    };
    // The middle of the picture and a spot 6 left and 4 down, both on the cube because the camera
    // looks at it. Each colour channel may differ by 2, which leaves room for rounding in the
    // extra passes but not for blur.
    for (const auto &[x, y] : {std::pair{kWidth / 2, kHeight / 2}, std::pair{kWidth / 2 - 6, kHeight / 2 + 4}}) {
        const std::uint32_t a = at(sharp, x, y), b = at(dof, x, y);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((a >> shift) & 0xff), static_cast<int>((b >> shift) & 0xff), 2)
                << "the cube in focus at " << x << "," << y;
    }
    // The far ground's checks: the blur smooths the steps between them.
    const auto roughness = [&at](const platform::Image &image) {
        // Row 92 lies above the middle row 120, so it crosses ground behind the cube. The sum of
        // the steps between neighbours is large over hard-edged checks and shrinks as they are
        // smoothed; the blurred picture must stay under half of the sharp one's.
        int sum = 0;
        for (int x = 100; x < 230; ++x)
            sum += std::abs(brightness(at(image, x + 1, 92)) - brightness(at(image, x, 92)));
        return sum;
    };
    EXPECT_LT(roughness(dof) * 2, roughness(sharp));
}

TEST(SceneView, WaterConfigurationWritesEachMapOfThePond)
{
    testsupport::TempDir out;
    const std::filesystem::path errors = out.path() / "errors.txt";
    // A `bottom` of 0 means that no single colour is expected and the green channel is tested
    // instead. It cannot be mistaken for a real expectation, as the colours listed carry full
    // alpha.
    struct Case {
        const char *target;
        // Near the bottom (the ground before the camera, below the water's
        // height) and at the top (the sky: nothing drawn, the white clear).
        std::uint32_t bottom, top;
    } cases[] = {
        // What lies below the surface: the ground; its depth under the pond's
        // height 0.25 over the pond's deepest seen 0.5.
        {"PASS:refraction", 0, 0xFFFFFFFFu},
        {"PASS:depth", 0xFF808080u, 0xFFFFFFFFu},
        // The scene mirrored about the surface: the ground lies below it,
        // so the sky dome stands where nothing else does, up to its rim at
        // the water's height (the white clear beyond, which the pond never
        // shows).
        {"PASS:reflection", sceneview::kSkyColour, 0xFFFFFFFFu},
    };
    for (const Case &c : cases) {
        // The same file is rewritten for each target, so the map has to be loaded and checked
        // before the next round.
        const std::string png = (out.path() / "map.png").string();
        ASSERT_EQ(runSceneview(std::string("--config 'data\\Render\\Demo\\water.rp' --target ") + c.target +
                                   " --png '" + png + "'",
                               errors),
                  0)
            << c.target << ": " << testsupport::readBytes(errors);
        EXPECT_EQ(testsupport::readBytes(errors).find(".rp:"), std::string::npos) << testsupport::readBytes(errors);
        const platform::Image map = load(png);
        // These maps do not take the size given by --size, so the pixel lookups below go by the
        // map's own width and height.
        ASSERT_EQ(map.width, map.height) << c.target << ": square";
        const auto at = [&map](int x, int y) { return map.pixels[static_cast<std::size_t>(y * map.width + x)]; };
        if (c.bottom)
            EXPECT_TRUE(testsupport::nearColor(at(map.width / 2, map.height - 4), c.bottom)) << c.target;
        else
            EXPECT_GT((at(map.width / 2, map.height - 4) >> 8) & 0xff, 80u) << c.target << ": green ground";
        EXPECT_TRUE(testsupport::nearColor(at(map.width / 2, 4), c.top)) << c.target << std::hex << " "
                                                                         << at(map.width / 2, 4);
    }
}
