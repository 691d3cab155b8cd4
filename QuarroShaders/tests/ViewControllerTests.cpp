/*
 * Tests for the shader view controllers, which build an MTKView and a renderer when they appear
 * and drop both when they disappear. The fixture's show() adds the controller's container to the
 * window first, then sends viewWillAppear, viewDidAppear and a layout pass, so the view is created
 * already inside a window at scale 2. time() reads the current renderer's shader clock, which
 * advances only while the view runs; a window losing key status pauses it and regaining key status
 * resumes it. The cases cover the view's setup and pinning, each controller's command-buffer label
 * and shader functions, which window notifications pause it, teardown and restart at time zero, a
 * missing device, and the supporter controller's switch states and event history.
 */
#include "ShaderTestSupport.h"

#include "AboutShaderView.h"
#include "MetalShaderRenderer.h"
#include "SupporterShaderView.h"

using namespace QuarroShaders;

namespace {

class ViewControllerTest : public ShaderTest {
  protected:
    std::shared_ptr<MetalShaderViewController> makeController() {
        // A waveform controller on a 300 x 300 container, under the name "Main".
        return make<MetalShaderViewController>(make<NSView>(CGRect{0, 0, 300, 300}), "Main",
                                               "audioWaveformVertexShader",
                                               "audioWaveformFragmentShader");
    }
    // Shows the controller's view in the window, as the window's content does.
    void show(const std::shared_ptr<ShaderViewController>& c) {
        // The container goes into the window before viewWillAppear, so the view made there sees
        // the window's scale of 2; the controller made without a window at the end of the first
        // test gets scale 1.
        window->contentView()->addSubview(c->view());
        c->viewWillAppear();
        c->viewDidAppear();
        window->layoutIfNeeded();
    }
    static float time(const std::shared_ptr<ShaderViewController>& c) {
        // Shader time of the renderer in use; each case keeps a running view in a key window when
        // it reads this.
        return c->currentRenderer()->clock.shaderTime();
    }
};

TEST_F(ViewControllerTest, AppearingMakesAPinnedViewAtTheWindowsScale) {
    auto controller = makeController();
    show(controller);
    auto view = controller->metalKitView;
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview(), controller->view());
    EXPECT_EQ(view->frame(), (CGRect{0, 0, 300, 300}));
    controller->view()->setFrameSize({400, 300});
    window->layoutIfNeeded();
    // After the container grows to 400 x 300 and layout runs, the view follows it, because it is
    // constrained to all four sides.
    EXPECT_EQ(view->frame(), (CGRect{0, 0, 400, 300})); // pinned to all sides
    EXPECT_EQ(view->layer()->contentsScale(), 2);
    // 400 x 300 points at scale 2 give an 800 x 600 drawable.
    EXPECT_EQ(view->drawableSize(), (CGSize{800, 600}));
    EXPECT_EQ(view->colorPixelFormat(), MTLPixelFormat::rgba16Float);
    EXPECT_EQ(view->colorspace(), CGColorSpace::extendedLinearSRGB);
    EXPECT_EQ(view->preferredFramesPerSecond(), 60);
    EXPECT_FALSE(view->isPaused());
    EXPECT_TRUE(view->enableSetNeedsDisplay);
    EXPECT_EQ(view->delegate(), controller->currentRenderer());
    // Appearing again without disappearing keeps the view and its renderer.
    auto renderer = controller->currentRenderer();
    // A second viewWillAppear must neither add another view (the container still has one subview)
    // nor replace the renderer.
    controller->viewWillAppear();
    EXPECT_EQ(controller->metalKitView, view);
    EXPECT_EQ(controller->currentRenderer(), renderer);
    EXPECT_EQ(view->superview()->subviews().size(), 1u);
    // The layer follows the window's scale through the controller.
    EXPECT_EQ(view->layer()->delegate.lock(), controller);
    // The controller is the layer's delegate and agrees when the layer asks to inherit the
    // window's scale of 2.
    EXPECT_TRUE(controller->layerShouldInheritContentsScale(*view->layer(), 2, *window));
    // The frame timer draws at 60 frames a second.
    RunLoop::main().run(0.5);
    // Half a second of the run loop at 60 frames a second gives about 30 command buffers, allowing
    // one either way.
    EXPECT_NEAR(double(device->recordedCommandBuffers().size()), 30, 1);

    // A view paused before it appears runs once it has.
    auto again = makeController();
    window->contentView()->addSubview(again->view());
    again->viewWillAppear();
    // Pausing between viewWillAppear and viewDidAppear is undone by viewDidAppear.
    again->metalKitView->setPaused(true);
    again->viewDidAppear();
    EXPECT_FALSE(again->metalKitView->isPaused());

    // Without a window the scale is 1, and the view starts at its container's bounds.
    auto alone =
        make<MetalShaderViewController>(make<NSView>(CGRect{0, 0, 320, 240}), "Main",
                                        "audioWaveformVertexShader", "audioWaveformFragmentShader");
    // This container has no window, so the view starts at scale 1 with the container's 320 x 240
    // bounds.
    alone->viewWillAppear();
    EXPECT_EQ(alone->metalKitView->layer()->contentsScale(), 1.0);
    EXPECT_EQ(alone->metalKitView->frame(), (CGRect{0, 0, 320, 240}));
}

// Each case makes a fresh controller, checks its view and the label and shader functions of the
// frame it draws, then checks that its clock counts only the time its window is key.
TEST_F(ViewControllerTest, EachControllerShowsItsOwnRendererAndPausesItWithItsWindow) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<ShaderViewController>()> makeController;
        const char* commandBuffer;
        const char* vertex;
        const char* fragment;
    };
    const CGRect frame{0, 0, 300, 300};
    const Case cases[] = {
        {"the band under the name it is given",
         [&] {
             return make<MetalShaderViewController>(make<NSView>(frame), "Band",
                                                    "audioWaveformVertexShader",
                                                    "audioWaveformFragmentShader");
         },
         "Band Command Buffer", "audioWaveformVertexShader", "audioWaveformFragmentShader"},
        {"about", [&] { return make<AboutShaderViewController>(make<NSView>(frame)); },
         "About View Command Buffer", "aboutVertexShader", "aboutFragmentShader"},
        {"supporter",
         [&] { return make<SupporterShaderViewController>(make<NSView>(frame), "Panel"); },
         "Panel Command Buffer", "supporterVertexShader", "supporterFragmentShader"},
    };
    // A second window that takes key status away from the fixture's window.
    auto other = make<NSWindow>(CGRect{0, 0, 50, 50});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each iteration first makes the fixture's window key again, so every controller starts
        // running.
        window->makeKeyWindow();
        auto controller = c.makeController();
        show(controller);
        auto view = controller->metalKitView;
        ASSERT_TRUE(view);
        ASSERT_TRUE(controller->currentRenderer());
        EXPECT_EQ(view->colorPixelFormat(), MTLPixelFormat::rgba16Float);
        EXPECT_EQ(view->colorspace(), CGColorSpace::extendedLinearSRGB);
        EXPECT_EQ(view->preferredFramesPerSecond(), 60);
        EXPECT_EQ(view->layer()->contentsScale(), 2);
        EXPECT_EQ(view->layer()->delegate.lock(), controller);
        // The 300-point container at scale 2 gives a 600 x 600 viewport.
        EXPECT_EQ(controller->currentRenderer()->viewport(), (MTLViewport{0, 0, 600, 600, 0, 1}));
        // Cleared first so back() is the buffer from this draw() and not one from the frame timer.
        device->clearRecordedCommandBuffers();
        view->draw();
        ASSERT_FALSE(device->recordedCommandBuffers().empty());
        EXPECT_EQ(device->recordedCommandBuffers().back().label, c.commandBuffer);
        ASSERT_FALSE(lastFrame().empty());
        // The first recorded command of the frame's last encoder carries the pipeline's shader
        // functions.
        EXPECT_EQ(lastFrame()[0].vertexFunction, c.vertex);
        EXPECT_EQ(lastFrame()[0].fragmentFunction, c.fragment);

        // 1 s running, 5 s paused while the other window is key, then 1 s running again: the clock
        // reads 1 + 1 = 2, the paused 5 s are not counted.
        loop.clock().advance(1);
        other->makeKeyWindow();
        EXPECT_TRUE(view->isPaused());
        loop.clock().advance(5);
        window->makeKeyWindow();
        EXPECT_FALSE(view->isPaused());
        loop.clock().advance(1);
        EXPECT_FLOAT_EQ(time(controller), 2);
        // Disappearing and removing the container keeps this controller from reacting to the next
        // case's window changes.
        controller->viewDidDisappear();
        controller->view()->removeFromSuperview();
    }
    other->orderOut();
}

// Only the key status of the controller's own window pauses or resumes it.
TEST_F(ViewControllerTest, OnlyItsOwnWindowPausesAndResumesIt) {
    auto controller = makeController();
    show(controller);
    auto other = make<NSWindow>(CGRect{0, 0, 50, 50});
    // Traced: 2 s running, 5 s paused while the other window is key, then 1 s running after the
    // fixture's window is key again, so time reads 2 and then 3.
    loop.clock().advance(2);
    other->makeKeyWindow(); // ours resigns
    EXPECT_TRUE(controller->metalKitView->isPaused());
    loop.clock().advance(5);
    EXPECT_FLOAT_EQ(time(controller), 2);
    // Ordering out the other window does not resume ours; only the fixture's window becoming key
    // again does.
    other->orderOut(); // another window resigning does nothing to ours
    EXPECT_TRUE(controller->metalKitView->isPaused());
    window->makeKeyWindow();
    EXPECT_FALSE(controller->metalKitView->isPaused());
    loop.clock().advance(1);
    EXPECT_FLOAT_EQ(time(controller), 3);
    // A notification about no window at all, or repeated, changes nothing.
    NotificationCenter::defaultCenter().post(NSWindow::didBecomeKeyNotification, nullptr);
    NotificationCenter::defaultCenter().post(NSWindow::didBecomeKeyNotification, window);
    EXPECT_FLOAT_EQ(time(controller), 3);
}

// Disappearing must drop the view and renderer, and showing again must start a new clock at zero.
TEST_F(ViewControllerTest, DisappearingDropsEverythingAndAReappearanceStartsAtZero) {
    auto controller = makeController();
    show(controller);
    loop.clock().advance(4);
    EXPECT_FLOAT_EQ(time(controller), 4);
    auto firstView = controller->metalKitView;
    // Takes the view out of its container and pauses it, and clears both the controller's view and
    // its renderer.
    controller->viewDidDisappear();
    EXPECT_FALSE(controller->metalKitView);
    EXPECT_FALSE(controller->currentRenderer());
    EXPECT_FALSE(firstView->superview());
    EXPECT_TRUE(firstView->isPaused());
    // Late notifications find nothing to act on.
    window->resignKeyWindow();
    window->makeKeyWindow();
    // Showing again builds a new view and renderer whose clock starts at 0, though the loop clock
    // read 4 s before.
    show(controller);
    EXPECT_NE(controller->metalKitView, firstView);
    EXPECT_FLOAT_EQ(time(controller), 0);
    // A controller that goes leaves no observer behind.
    std::weak_ptr<ShaderViewController> gone = controller;
    controller->viewDidDisappear();
    controller->view()->removeFromSuperview();
    controller.reset();
    EXPECT_TRUE(gone.expired());
    // Key changes after the controller is gone must not reach it.
    window->resignKeyWindow();
    window->makeKeyWindow();
}

TEST_F(ViewControllerTest, WithoutADeviceTheViewStaysEmpty) {
    // With no default device the controller still makes its view but no renderer and no delegate;
    // TearDown makes the device available again.
    MTLDevice::setSystemDefaultDeviceAvailable(false);
    auto controller = makeController();
    show(controller);
    ASSERT_TRUE(controller->metalKitView);
    EXPECT_FALSE(controller->currentRenderer());
    EXPECT_FALSE(controller->metalKitView->delegate());
    // Rendering the window must still work with a view that has no delegate.
    window->snapshot(); // draws nothing, and does not fail
}

TEST_F(ViewControllerTest, TheSupporterSwitchesFollowTheirRules) {
    auto controller =
        make<SupporterShaderViewController>(make<NSView>(CGRect{0, 0, 300, 200}), "Supporter");
    // Set before any renderer exists; the states are stored and applied to the renderer made by
    // show().
    controller->setInitialButtonStates(true, false, false, false, false, true);
    // No renderer exists yet, so this is dropped: switch 1 is still off after show().
    controller->switchOn(1); // no renderer yet: nothing
    show(controller);
    auto r = controller->supporterRenderer();
    using Values = SupporterShaderRenderer::Values;
    EXPECT_EQ(r->switchOnState, (Values{1, 0, 0, 0, 0, 1}));
    struct Case {
        const char* what;
        std::function<void()> act;
        Values on, down, history;
    };
    // The cases run in order on the same renderer, each after a further second of clock time, so
    // every expected set of values builds on the previous case.
    const Case cases[] = {
        {"switching on records an event",
         [&] { controller->switchOn(2); },
         {1, 0, 1, 0, 0, 1},
         {},
         {2, -1, -1, -1, -1, -1}},
        {"switching on an on switch records none",
         [&] { controller->switchOn(0); },
         {1, 0, 1, 0, 0, 1},
         {},
         {2, -1, -1, -1, -1, -1}},
        {"switching off records none",
         [&] { controller->switchOff(2); },
         {1, 0, 0, 0, 0, 1},
         {},
         {2, -1, -1, -1, -1, -1}},
        {"down and up",
         [&] {
             // Switches 3 and 4 go down and 4 comes back up, so only switch 3 is left down; the on
             // states and the history are untouched.
             controller->switchDown(3);
             controller->switchDown(4);
             controller->switchUp(4);
         },
         {1, 0, 0, 0, 0, 1},
         {0, 0, 0, 1, 0, 0},
         {2, -1, -1, -1, -1, -1}},
        {"indexes outside 0-5 are ignored",
         [&] {
             // -1, 6 and 1000 are all outside 0–5, so no call changes any state or records an
             // event.
             for (int i : {-1, 6, 1000}) {
                 controller->switchOn(i);
                 controller->switchOff(i);
                 controller->switchDown(i);
                 controller->switchUp(i);
                 r->recordSwitchEvent(i);
             }
         },
         {1, 0, 0, 0, 0, 1},
         {0, 0, 0, 1, 0, 0},
         {2, -1, -1, -1, -1, -1}},
        {"seven events keep the six newest, newest first",
         [&] {
             // The history already holds 2; pushing 1, 3, 5, 2, 0, 4, 3 newest first and keeping
             // six drops the oldest two (2 and then 1), leaving 3, 4, 0, 2, 5, 3.
             for (int i : {1, 3, 5, 2, 0, 4, 3}) {
                 r->recordSwitchEvent(i);
             }
         },
         {1, 0, 0, 0, 0, 1},
         {0, 0, 0, 1, 0, 0},
         {3, 4, 0, 2, 5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One second before each case, so after six cases the newest event is at shader time 6.
        loop.clock().advance(1);
        c.act();
        EXPECT_EQ(r->switchOnState, c.on);
        EXPECT_EQ(r->switchDownState, c.down);
        EXPECT_EQ(r->switchHistory(), c.history);
    }
    EXPECT_FLOAT_EQ(r->switchHistoryTime()[0], 6); // the time of the newest event
    // The kept states are applied to the next renderer as well.
    controller->viewDidDisappear();
    show(controller);
    EXPECT_EQ(controller->supporterRenderer()->switchOnState, (Values{1, 0, 0, 0, 0, 1}));
    // With a renderer, new states replace its own at once.
    controller->setInitialButtonStates(false, true, true, false, false, false);
    EXPECT_EQ(controller->supporterRenderer()->switchOnState, (Values{0, 1, 1, 0, 0, 0}));
}

} // namespace
