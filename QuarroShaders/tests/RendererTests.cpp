/*
 * Tests the three renderers against the test support's recording Metal device. It covers the
 * animation clock with pauses, the wrap at the animation period, the order of a frame's commands,
 * each renderer's own fragment arguments, and construction failures. RendererTest puts a paused
 * 200 × 100 view with contents scale 2 into the test window, so drawables are 400 × 200, and it
 * draws by calling drawInMTKView directly. lastFrame and find read the recorded commands back. The
 * run loop's clock is set and advanced by hand, and that is the time the renderers' clocks read.
 */
#include "ShaderTestSupport.h"

#include "AboutShaderView.h"
#include "AppKit/NSScreen.h"
#include "AppKit/ResourceBundle.h"
#include "MetalShaderRenderer.h"
#include "SupporterShaderView.h"

using namespace QuarroShaders;

namespace {

using Kind = MTLRecordedCommand::Kind;

class RendererTest : public ShaderTest {
  protected:
    void SetUp() override {
        ShaderTest::SetUp();
        // 200 × 100 points at contents scale 2 give the 400 × 200 drawable that the later
        // expectations use.
        view = make<MTKView>(CGRect{0, 0, 200, 100}, device);
        view->setColorPixelFormat(MTLPixelFormat::rgba16Float);
        // Paused so that only the tests' explicit drawInMTKView calls produce frames.
        view->setPaused(true);
        window->contentView()->addSubview(view);
        view->layer()->setContentsScale(2);
    }
    // The three renderers, with the fragment bytes index of their time.
    struct Made {
        std::shared_ptr<ShaderRendererBase> renderer;
        // The main renderer puts its time at fragment bytes 2, after the seed at 1; the other two
        // put it at 1.
        int timeIndex;
    };
    // Each factory builds a new renderer on every call, so a case can make one before its steps
    // and another after them.
    std::vector<std::pair<const char*, std::function<Made()>>> renderers() {
        return {
            {"main",
             [&] {
                 return Made{make<MetalShaderRenderer>(*view, "Main", "audioWaveformVertexShader",
                                                       "audioWaveformFragmentShader"),
                             2};
             }},
            {"about",
             [&] {
                 return Made{make<AboutRenderer>(*view), 1};
             }},
            {"supporter",
             [&] {
                 return Made{make<SupporterShaderRenderer>(*view, "Supporter"), 1};
             }},
        };
    }
    // Draws once and returns the float at the given fragment bytes index, or -1 when no such
    // command was recorded; no expected time is -1.
    float drawnTime(ShaderRendererBase& renderer, int index) {
        renderer.drawInMTKView(*view);
        const auto frame = lastFrame();
        const auto* c = find(frame, Kind::setFragmentBytes, index);
        return c ? value<float>(*c) : -1;
    }
    std::shared_ptr<MTKView> view;
};

// Each case starts at 1000 s, makes the renderer, then advances and acts step by step. For two
// resigns: pause at 3, a second pause at 7 moves the start there, resume at 12 leaves out 5
// seconds, and one more second gives 13 − 5 = 8. For two pauses each resumed: 3 seconds and 4
// seconds are left out, and 11 − 7 = 4.
TEST_F(RendererTest, AnimationTimeLeavesOutPausesOnEveryRenderer) {
    struct Step {
        double advance;
        enum { none, pause, resume } action;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        float expected;
    };
    const Case cases[] = {
        {"no pause", {{7.5, Step::none}}, 7.5f},
        {"a pause resumed: 10 s away count nothing",
         {{3, Step::pause}, {10, Step::resume}, {2, Step::none}},
         5},
        {"two resigns then one become: only the later pause counts",
         {{3, Step::pause}, {4, Step::pause}, {5, Step::resume}, {1, Step::none}},
         8},
        {"resume without a pause changes nothing", {{2, Step::resume}, {2, Step::none}}, 4},
        {"two pauses, each resumed: both are left out",
         {{2, Step::pause},
          {3, Step::resume},
          {1, Step::pause},
          {4, Step::resume},
          {1, Step::none}},
         4},
        {"a draw during a pause shows the pause's start", {{3, Step::pause}, {100, Step::none}}, 3},
    };
    for (auto& [name, makeRenderer] : renderers())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            // Resetting the clock for every case gives each renderer the same starting moment.
            loop.clock().set(1000);
            Made made = makeRenderer();
            for (const Step& s : c.steps) {
                loop.clock().advance(s.advance);
                if (s.action == Step::pause)
                    made.renderer->willPause();
                else if (s.action == Step::resume)
                    made.renderer->willResume();
            }
            // With no pause, 7.5 s advanced reads 7.5; with a pause left open, the time stays at
            // the pause's start however long the draw waits.
            EXPECT_FLOAT_EQ(drawnTime(*made.renderer, made.timeIndex), c.expected);
            // A renderer made now starts at 0.
            EXPECT_FLOAT_EQ(drawnTime(*makeRenderer().renderer, made.timeIndex), 0);
        }
}

TEST_F(RendererTest, TheTimeWrapsAtTheAnimationPeriodSoADayKeepsItsPrecision) {
    auto renderer = make<MetalShaderRenderer>(*view, "Main", "audioWaveformVertexShader",
                                              "audioWaveformFragmentShader");
    // Expects only the quarter second to remain after a day plus 0.25 s, so whole periods are
    // removed before the float conversion.
    loop.clock().advance(86400 + 0.25);
    EXPECT_FLOAT_EQ(drawnTime(*renderer, 2), 0.25f);
}

TEST_F(RendererTest, AFrameEncodesTheQuadAndTheFragmentArguments) {
    auto renderer = make<MetalShaderRenderer>(*view, "Main", "audioWaveformVertexShader",
                                              "audioWaveformFragmentShader");
    EXPECT_EQ(renderer->seed(), 0x00001234u); // the low 32 bits of the source's eight bytes
    {
        // Each renderer draws its own seed when it is made.
        uint64_t next = 0x7700000000ULL;
        // The scope replaces the random source with a counter starting at 0x7700000000; only the
        // low 32 bits survive, so 0x7700000001 and 0x7700000002 give seeds 1 and 2.
        QuarroShaders::RandomSourceScope counting{[&next] { return ++next; }};
        auto first = make<MetalShaderRenderer>(*view, "Main", "audioWaveformVertexShader",
                                               "audioWaveformFragmentShader");
        auto second = make<MetalShaderRenderer>(*view, "Main", "audioWaveformVertexShader",
                                                "audioWaveformFragmentShader");
        EXPECT_EQ(first->seed(), 1u);
        EXPECT_EQ(second->seed(), 2u);
    }
    view->setDelegate(renderer);
    loop.clock().advance(1.5);
    renderer->drawInMTKView(*view);
    auto buffers = device->recordedCommandBuffers();
    // One drawInMTKView records exactly one command buffer, which presents one drawable.
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(buffers[0].label, "Main Command Buffer");
    EXPECT_EQ(buffers[0].presentedDrawables, 1);
    const auto& commands = buffers[0].encoders.at(0).commands;
    std::vector<Kind> kinds;
    for (const auto& c : commands)
        kinds.push_back(c.kind);
    // Pipeline, viewport and quad come first, then view size, seed and time at fragment bytes 0, 1
    // and 2, then the draw and the end of encoding.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::setRenderPipelineState, Kind::setViewport,
                                        Kind::setVertexBuffer, Kind::setFragmentBytes,
                                        Kind::setFragmentBytes, Kind::setFragmentBytes,
                                        Kind::drawPrimitives, Kind::endEncoding}));
    EXPECT_EQ(commands[0].label, "Shader Pipeline");
    EXPECT_EQ(commands[0].vertexFunction, "audioWaveformVertexShader");
    EXPECT_EQ(commands[0].fragmentFunction, "audioWaveformFragmentShader");
    EXPECT_EQ(unsigned(commands[0].pixelFormat), 115u);
    // 400 × 200 is the 200 × 100 view at scale 2.
    EXPECT_EQ(commands[1].viewport, (MTLViewport{0, 0, 400, 200, 0, 1}));
    EXPECT_EQ(commands[2].index, 0);
    const float quad[] = {-1, -1, -1, 1, 1, -1, 1, 1};
    ASSERT_EQ(commands[2].bytes.size(), 32u);
    // Eight floats of 4 bytes each make 32 bytes: the four strip corners in order.
    EXPECT_EQ(std::memcmp(commands[2].bytes.data(), quad, 32), 0);
    EXPECT_EQ(commands[3].index, 0);
    EXPECT_EQ((value<std::array<float, 2>>(commands[3])), (std::array<float, 2>{400, 200}));
    EXPECT_EQ(commands[3].bytes.size(), 8u);
    EXPECT_EQ(commands[4].index, 1);
    EXPECT_EQ(value<uint32_t>(commands[4]), 0x1234u);
    EXPECT_EQ(commands[5].index, 2);
    EXPECT_EQ(commands[5].bytes.size(), 4u);
    // The 1.5 s advanced since this renderer was made.
    EXPECT_FLOAT_EQ(value<float>(commands[5]), 1.5f);
    EXPECT_EQ(commands[6].primitive, MTLPrimitiveType::triangleStrip);
    EXPECT_EQ(commands[6].vertexStart, 0u);
    EXPECT_EQ(commands[6].vertexCount, 4u);

    // A new drawable size reaches the viewport and the fragment's view size.
    view->setFrameSize({150, 80});
    // At scale 2, a 150 × 80 frame becomes a 300 × 160 drawable.
    renderer->drawInMTKView(*view);
    EXPECT_EQ(lastFrame()[1].viewport, (MTLViewport{0, 0, 300, 160, 0, 1}));
    EXPECT_EQ((value<std::array<float, 2>>(lastFrame()[3])), (std::array<float, 2>{300, 160}));

    // A 0 × 0 drawable: no frame at all.
    device->clearRecordedCommandBuffers();
    view->setFrameSize({0, 0});
    // The frame is skipped, so no command buffer is recorded, yet viewSize still follows the
    // drawable down to 0 × 0.
    renderer->drawInMTKView(*view);
    EXPECT_TRUE(device->recordedCommandBuffers().empty());
    EXPECT_EQ(renderer->viewSize(), (std::array<float, 2>{0, 0}));
}

TEST_F(RendererTest, TheAboutAndSupporterFramesCarryTheirOwnArguments) {
    // Both hand the fragment function the drawable's size first, as the main band does.
    const auto viewSizeOf = [&](const std::vector<MTLRecordedCommand>& commands) {
        // The view size must be 8 bytes, two floats; a missing command fails the check and yields
        // zeros.
        const auto* c = find(commands, Kind::setFragmentBytes, 0);
        EXPECT_TRUE(c && c->bytes.size() == 8u);
        return c ? value<std::array<float, 2>>(*c) : std::array<float, 2>{};
    };
    // Everything the draw uses is set before it.
    using Step = std::pair<Kind, int>;
    const auto stepsOf = [](const std::vector<MTLRecordedCommand>& commands) {
        std::vector<Step> steps;
        for (const auto& c : commands)
            steps.emplace_back(c.kind, c.index);
        return steps;
    };
    // All three renderers begin with these steps; -1 stands for commands that take no index.
    const std::vector<Step> common{{Kind::setRenderPipelineState, -1},
                                   {Kind::setViewport, -1},
                                   {Kind::setVertexBuffer, 0},
                                   {Kind::setFragmentBytes, 0},
                                   {Kind::setFragmentBytes, 1}};
    // Places each renderer's own arguments between the common start and the draw.
    const auto then = [&](std::vector<Step> own) {
        std::vector<Step> steps = common;
        steps.insert(steps.end(), own.begin(), own.end());
        steps.insert(steps.end(), {{Kind::drawPrimitives, -1}, {Kind::endEncoding, -1}});
        return steps;
    };
    auto about = make<AboutRenderer>(*view);
    EXPECT_EQ(about->logoTexture()->label, "wickett-logo");
    EXPECT_EQ(about->logoTexture()->width(), 512u); // the 2x rendition in a 2x window
    EXPECT_EQ(about->noiseTexture()->label, "wickett-noise");
    EXPECT_EQ(about->noiseTexture()->width(), 512u);
    about->drawInMTKView(*view);
    auto commands = lastFrame();
    EXPECT_EQ(viewSizeOf(commands), (std::array<float, 2>{400, 200}));
    EXPECT_EQ(stepsOf(commands),
              then({{Kind::setFragmentTexture, 0}, {Kind::setFragmentTexture, 1}}));
    EXPECT_EQ(device->recordedCommandBuffers().back().label, "About View Command Buffer");
    EXPECT_EQ(device->recordedCommandBuffers().back().encoders[0].label,
              "About View Render Encoder");
    EXPECT_EQ(commands[0].label, "About View Pipeline");
    EXPECT_EQ(find(commands, Kind::setFragmentTexture, 0)->label, "wickett-logo");
    EXPECT_EQ(find(commands, Kind::setFragmentTexture, 1)->label, "wickett-noise");

    // The about pipeline takes the view's pixel format.
    view->setColorPixelFormat(MTLPixelFormat::bgra8Unorm);
    make<AboutRenderer>(*view)->drawInMTKView(*view);
    EXPECT_EQ(lastFrame()[0].pixelFormat, MTLPixelFormat::bgra8Unorm);
    EXPECT_EQ(lastFrame()[0].vertexFunction, "aboutVertexShader");
    EXPECT_EQ(lastFrame()[0].fragmentFunction, "aboutFragmentShader");
    // Restores the format for the rest of the test.
    view->setColorPixelFormat(MTLPixelFormat::rgba16Float);
    // A view not yet in a window takes the 1x textures.
    auto alone = make<MTKView>(CGRect{0, 0, 50, 50}, device);
    alone->setColorPixelFormat(MTLPixelFormat::rgba16Float);
    auto single = make<AboutRenderer>(*alone);
    // 256, half the 2x width, shows that the 1x rendition was chosen.
    EXPECT_EQ(single->logoTexture()->width(), 256u);
    EXPECT_EQ(single->noiseTexture()->width(), 256u);

    // The supporter's scale is the main screen's (the one with the keyboard's window),
    // whichever screen its own window is on; 1 without a main screen.
    EXPECT_EQ(make<SupporterShaderRenderer>(*view, "Supporter")->scale(), 1.0f);
    auto keyboard = make<NSWindow>(CGRect{0, 0, 50, 50});
    keyboard->screen = make<NSScreen>(CGRect{0, 0, 2880, 1800}, CGRect{0, 0, 2880, 1750});
    keyboard->screen->backingScaleFactor = 3;
    window->screen = make<NSScreen>(CGRect{0, 0, 1440, 900}, CGRect{0, 0, 1440, 875});
    window->screen->backingScaleFactor = 2;
    // Making this window key makes its 3x screen the main screen.
    keyboard->makeKeyWindow();
    EXPECT_EQ(make<SupporterShaderRenderer>(*view, "Supporter")->scale(), 3.0f);
    keyboard->orderOut();
    // Once that window leaves, the test window's 2x screen becomes main.
    window->makeKeyWindow();
    auto supporter = make<SupporterShaderRenderer>(*view, "Supporter");
    EXPECT_EQ(supporter->scale(), 2.0f);
    supporter->switchOnState[2] = 1;
    supporter->switchDownState[3] = 1;
    loop.clock().advance(3);
    // At 3 s: history {4,-1,…} with times {3,0,…}.
    supporter->recordSwitchEvent(4);
    // A second event after a pause: its time leaves the pause out, and the first moves on.
    supporter->willPause();
    loop.clock().advance(10);
    supporter->willResume();
    loop.clock().advance(2);
    // After 10 paused seconds and 2 more the time is 5, so history becomes {1,4,-1,…} and times
    // {5,3,0,…}, which are the values buffers 5 and 6 must carry.
    supporter->recordSwitchEvent(1);
    supporter->drawInMTKView(*view);
    commands = lastFrame();
    EXPECT_EQ(device->recordedCommandBuffers().back().label, "Supporter Command Buffer");
    for (int index : {3, 4, 5, 6}) {
        SCOPED_TRACE(index);
        const auto* c = find(commands, Kind::setFragmentBuffer, index);
        ASSERT_TRUE(c);
        // 24 bytes is six floats, one per switch.
        EXPECT_EQ(c->bytes.size(), 24u);
    }
    EXPECT_EQ((value<std::array<float, 6>>(*find(commands, Kind::setFragmentBuffer, 3))),
              (std::array<float, 6>{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ((value<std::array<float, 6>>(*find(commands, Kind::setFragmentBuffer, 4))),
              (std::array<float, 6>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ((value<std::array<float, 6>>(*find(commands, Kind::setFragmentBuffer, 5))),
              (std::array<float, 6>{1, 4, -1, -1, -1, -1}));
    EXPECT_EQ((value<std::array<float, 6>>(*find(commands, Kind::setFragmentBuffer, 6))),
              (std::array<float, 6>{5, 3, 0, 0, 0, 0}));
    EXPECT_EQ(find(commands, Kind::setFragmentBytes, 2)->bytes.size(), 4u);
    // The scale is 2 because the test window's screen was main when this renderer was made.
    EXPECT_EQ(value<float>(*find(commands, Kind::setFragmentBytes, 2)), 2.0f);
    EXPECT_EQ(viewSizeOf(commands), (std::array<float, 2>{400, 200}));
    EXPECT_EQ(stepsOf(commands), then({{Kind::setFragmentBytes, 2},
                                       {Kind::setFragmentBuffer, 3},
                                       {Kind::setFragmentBuffer, 4},
                                       {Kind::setFragmentBuffer, 5},
                                       {Kind::setFragmentBuffer, 6}}));
    EXPECT_EQ(commands[0].label, "Shader Pipeline");
    EXPECT_EQ(commands[0].vertexFunction, "supporterVertexShader");
    EXPECT_EQ(commands[0].fragmentFunction, "supporterFragmentShader");
    EXPECT_EQ(unsigned(commands[0].pixelFormat), 115u);

    // Buffers that cannot be made skip the frame instead of drawing without them.
    device->clearRecordedCommandBuffers();
    // Failing buffers stop drawInMTKView before beginFrame, so nothing is recorded.
    device->faults.buffers = true;
    supporter->drawInMTKView(*view);
    EXPECT_TRUE(device->recordedCommandBuffers().empty());
}

// Every renderer throws ShaderRendererError both without a device and when no command queue can be
// made; an unknown function name throws MTLError from the pipeline builder.
TEST_F(RendererTest, CreationFailsWithoutADeviceOrWithAnUnknownFunction) {
    view->setDevice(nullptr);
    for (auto& [name, makeRenderer] : renderers()) {
        SCOPED_TRACE(name);
        try {
            makeRenderer();
            FAIL() << "made without a device";
        } catch (const ShaderRendererError& e) {
            EXPECT_EQ(e, ShaderRendererError(ShaderRendererError::Code::noValidDevice));
            EXPECT_EQ(e.errorDescription(), "No valid metal device");
        }
    }
    view->setDevice(device);
    device->faults.commandQueues = true;
    for (auto& [name, makeRenderer] : renderers()) {
        SCOPED_TRACE(name);
        EXPECT_THROW(makeRenderer(), ShaderRendererError);
    }
    // Clearing the faults leaves the function name as the only cause of the remaining failures.
    device->faults = {};
    EXPECT_THROW(
        make<MetalShaderRenderer>(*view, "Main", "audioWaveformVertexShader", "noSuchShader"),
        MTLError);
    EXPECT_THROW(makeShaderPipeline(*device, "noSuchShader", "aboutFragmentShader"), MTLError);
}

TEST(QuarroShadersBundle, AMissingBundleEndsTheProgram) {
    // The bundle lookup ends the process with this message, so the check runs as a death test.
    EXPECT_DEATH(findResourceBundle("QuarroShaders_Missing", (const void*)&QuarroShaders::bundle),
                 "unable to find bundle named QuarroShaders_Missing");
}

} // namespace
