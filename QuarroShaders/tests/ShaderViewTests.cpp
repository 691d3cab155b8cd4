/*
 * Tests for the shader views and helpers, run on the ShaderTest fixture: a recording device, a key
 * window at backing scale 2, a test run-loop clock and a fixed random seed. Views are paused so a
 * frame is made only by an explicit draw() at a clock time the test sets. The cases check that
 * each renderer's image does not depend on the device's worker thread count, that the waveform's
 * last row matches the window background, that a sample view builds its renderer only once it has
 * a superview, what the colour helper shaders return, and the texture loader's scale handling.
 */
#include "ShaderTestSupport.h"

#include <filesystem>

#include "AboutShaderView.h"
#include "Metal/MTLHalf.h"
#include "MetalKit/MTKTextureLoader.h"
#include "MetalShaderRenderer.h"
#include "QuarroShadersHelper.h"
#include "SupporterShaderView.h"
#include "TestSupport/TemporaryDirectory.h"

using namespace QuarroShaders;

namespace {

using ShaderViewTest = ShaderTest;

// Renders a frame of the renderer into the view's drawable and returns its bytes.
std::vector<uint8_t> frameBytes(MTKView& view, ShaderRendererBase& renderer) {
    // Draws one frame synchronously, then copies the layer contents' storage so two frames can be
    // compared byte for byte.
    view.draw();
    auto contents = view.layer()->contents();
    return {contents->storage().begin(), contents->storage().end()};
}

TEST_F(ShaderViewTest, EveryShaderDrawsTheSameImageOnOneAndEightThreads) {
    auto view = make<MTKView>(CGRect{0, 0, 123, 77}, device);
    view->setColorPixelFormat(MTLPixelFormat::rgba16Float);
    // Paused so the view never draws on its own timer; only frameBytes produces frames.
    view->setPaused(true);
    window->contentView()->addSubview(view);
    std::vector<std::shared_ptr<ShaderRendererBase>> renderers{
        make<MetalShaderRenderer>(*view, "Main", "audioWaveformVertexShader",
                                  "audioWaveformFragmentShader"),
        make<AboutRenderer>(*view), make<SupporterShaderRenderer>(*view, "Supporter")};
    // The test clock is not advanced again inside the loop, so both frames of a renderer are drawn
    // at the same shader time and can only differ through threading.
    loop.clock().advance(2.5);
    for (const auto& r : renderers) {
        view->setDelegate(r);
        // Each renderer is drawn once with one worker thread and once with eight; the images must
        // be identical.
        device->setWorkerThreadCount(1);
        auto one = frameBytes(*view, *r);
        device->setWorkerThreadCount(8);
        EXPECT_EQ(frameBytes(*view, *r), one);
    }
    // Leaves the device at four worker threads once the loop ends.
    device->setWorkerThreadCount(4);
}

TEST_F(ShaderViewTest, TheWaveformsBottomRowIsTheWindowsColour) {
    // The band sits on the window's background: its last row must not show a seam.
    auto view = make<MTKView>(CGRect{0, 0, 200, 150}, device);
    view->setColorPixelFormat(MTLPixelFormat::rgba16Float);
    view->setPaused(true);
    window->contentView()->addSubview(view);
    auto renderer = make<MetalShaderRenderer>(*view, "Main", "audioWaveformVertexShader",
                                              "audioWaveformFragmentShader");
    view->setDelegate(renderer);
    // Advances the test clock by 7.25 s before the single draw, so the frame is taken at that
    // shader time.
    loop.clock().advance(7.25);
    view->draw();
    auto frame = view->layer()->contents();
    ASSERT_TRUE(frame);
    const size_t w = frame->width(), h = frame->height();
    std::vector<uint16_t> row(w * 4);
    // rgba16Float stores four 2-byte channels per pixel, so a row takes w * 8 bytes (3200 for a
    // 400-pixel row); the region's origin y of h - 1 selects only the last row.
    frame->getBytes(row.data(), w * 8, MTLRegion{{0, h - 1, 0}, {w, 1, 1}});
    std::vector<float> rgba(row.size());
    // Converts every half-float channel, alpha included, so rgba[x * 4 + c] is channel c of pixel
    // x.
    MTLHalf::toFloats(row.data(), rgba.data(), row.size());
    // "background" (0.0902, 0.0824, 0.0745) in linear light.
    const float background[3] = {0.00857f, 0.00740f, 0.00650f};
    // Only the three colour channels are compared, each within 0.0004 of the linear background.
    for (size_t x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(rgba[x * 4 + size_t(c)], background[c], 0.0004f) << "x " << x;
}

TEST_F(ShaderViewTest, TheSampleViewMakesItsRendererWhenItMoves) {
    // Built with no device and no superview, so it has no renderer yet.
    auto sample = make<AboutSampleView>(CGRect{0, 0, 64, 64}, nullptr);
    EXPECT_FALSE(sample->renderer);
    // Adding it to the window's content view makes the renderer, taking the fixture's default
    // device.
    window->contentView()->addSubview(sample);
    ASSERT_TRUE(sample->renderer);
    EXPECT_EQ(sample->device(), device);
    EXPECT_EQ(sample->colorPixelFormat(), MTLPixelFormat::rgba16Float);
    EXPECT_EQ(sample->colorspace(), CGColorSpace::extendedLinearDisplayP3);
    EXPECT_EQ(sample->delegate(), sample->renderer);
    // It draws at the window's scale, not a 1x picture stretched over a 2x window.
    EXPECT_EQ(sample->drawableSize(), (CGSize{128, 128}));
    EXPECT_EQ(sample->renderer->viewport(), (MTLViewport{0, 0, 128, 128, 0, 1}));
    // A move to another superview makes a new renderer.
    auto first = sample->renderer;
    auto holder = make<NSView>(CGRect{0, 0, 100, 100});
    window->contentView()->addSubview(holder);
    // Moving the view into another superview makes a fresh renderer and sets it as the new
    // delegate.
    holder->addSubview(sample);
    ASSERT_TRUE(sample->renderer);
    EXPECT_NE(sample->renderer, first);
    EXPECT_EQ(sample->delegate(), sample->renderer);
}

TEST_F(ShaderViewTest, TheColourEffectsComeFromTheLibrary) {
    using QuarroShadersHelper::float4;
    // Rows that swap red and green and keep blue and alpha, so (0.2, 0.7, 0.1) becomes (0.7, 0.2,
    // 0.1).
    auto swap = QuarroShadersHelper::colorMatrixShader({0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0},
                                                       {0, 0, 0, 1});
    EXPECT_EQ(swap.apply(0, 0, {0.2f, 0.7f, 0.1f, 1}), (float4{0.7f, 0.2f, 0.1f, 1}));
    const float4 wide{1.2f, 0.5f, -0.1f, 1};
    // Clamping limits each channel to 0–1: 1.2 becomes 1 and -0.1 becomes 0, 0.5 is kept.
    EXPECT_EQ(QuarroShadersHelper::clampSRGBShader().apply(0, 0, wide), (float4{1, 0.5f, 0, 1}));
    // Any channel outside 0–1 turns the pixel magenta (1, 0, 1, 1); an in-range colour passes
    // unchanged, and even a small -0.02 green counts as outside.
    EXPECT_EQ(QuarroShadersHelper::outsideSRGBShader().apply(0, 0, wide), (float4{1, 0, 1, 1}));
    EXPECT_EQ(QuarroShadersHelper::outsideSRGBShader().apply(0, 0, {0.5f, 0.5f, 0.5f, 1}),
              (float4{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(QuarroShadersHelper::outsideSRGBShader().apply(0, 0, {1, -0.02f, 0, 1}),
              (float4{1, 0, 1, 1}));
    // Pure sRGB red lies inside Display P3; a slightly negative green that sRGB cannot
    // show can still be inside P3.
    EXPECT_EQ(QuarroShadersHelper::outsideP3Shader().apply(0, 0, {1, 0, 0, 1}),
              (float4{1, 0, 0, 1}));
    // The same -0.02 green passes the P3 check unchanged, while -0.5 is far enough out to turn
    // magenta.
    EXPECT_EQ(QuarroShadersHelper::outsideP3Shader().apply(0, 0, {1, -0.02f, 0, 1}),
              (float4{1, -0.02f, 0, 1}));
    EXPECT_EQ(QuarroShadersHelper::outsideP3Shader().apply(0, 0, {1, -0.5f, 0, 1}),
              (float4{1, 0, 1, 1}));
}

TEST_F(ShaderViewTest, AMissingTextureIsALoaderError) {
    MTKTextureLoader loader(device);
    // A texture name the bundle lacks throws MTLError instead of returning an empty texture.
    EXPECT_THROW(loader.newTexture("no-such-texture", 1, *QuarroShaders::bundle()), MTLError);
    // The second argument picks the scale: scale 1 gives a 256-pixel-wide texture and scale 2 a
    // 512-pixel-wide one.
    EXPECT_EQ(loader.newTexture("wickett-noise", 1, *QuarroShaders::bundle())->width(), 256u);
    EXPECT_EQ(loader.newTexture("wickett-noise", 2, *QuarroShaders::bundle())->width(), 512u);
}

} // namespace
