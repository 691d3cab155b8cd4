/*
 * Implements the supporter panel. The renderer keeps six on states, six down states and a six-slot
 * history of switch-on events with their animation times, and copies all four arrays into new
 * buffers for each frame. The controller routes switch calls to the current renderer and keeps
 * initial on states until a renderer exists. switchOn is the only path that both sets a state and
 * records an event. Each index passes through isSwitch, so an out-of-range index does nothing.
 */
#include "SupporterShaderView.h"

#include <algorithm>

#include "AppKit/NSScreen.h"

namespace QuarroShaders {

namespace {
bool isSwitch(int index) {
    // switchCount is cast to int so that a negative index is compared as a signed value instead of
    // wrapping to a large unsigned one.
    return index >= 0 && index < int(SupporterShaderRenderer::switchCount);
}
} // namespace

SupporterShaderRenderer::SupporterShaderRenderer(MTKView& view, std::string name)
    : ShaderRendererBase(view), name_(std::move(name)), label(name_ + " Command Buffer") {
    // -1 marks an empty history slot; historyTime starts at zeros.
    history.fill(-1);
    // The main screen's scale (the screen with the keyboard's window); 1 without one.
    auto screen = NSScreen::main();
    scale_ = screen ? float(screen->backingScaleFactor) : 1.0f;
    pipelineState =
        makeShaderPipeline(*device_, "supporterVertexShader", "supporterFragmentShader");
    // The clock is reset after the pipeline is built, so time 0 is the moment the renderer is
    // ready.
    clock = ShaderAnimationClock(Date::now());
}

void SupporterShaderRenderer::recordSwitchEvent(int index) {
    if (!isSwitch(index))
        return;
    // Shifts both arrays one slot toward the end and drops the last slot; for example, history
    // {4,-1,-1,…} becomes {4,4,-1,…} before slot 0 is overwritten.
    std::copy_backward(history.begin(), history.end() - 1, history.end());
    std::copy_backward(historyTime.begin(), historyTime.end() - 1, historyTime.end());
    // Uses shaderTime, so event times share the fragment's clock and wrap at the same period.
    historyTime[0] = clock.shaderTime();
    history[0] = float(index);
}

void SupporterShaderRenderer::drawInMTKView(MTKView& view) {
    // The per-frame buffers first: without them there is nothing right to draw.
    const size_t bytes = sizeof(Values);
    // Each buffer takes 24 bytes (six floats) from the arrays as they are now, so a change made
    // later reaches only the next frame.
    auto on = device_->makeBuffer(switchOnState.data(), bytes, 0);
    auto down = device_->makeBuffer(switchDownState.data(), bytes, 0);
    auto events = device_->makeBuffer(history.data(), bytes, 0);
    auto times = device_->makeBuffer(historyTime.data(), bytes, 0);
    if (!on || !down || !events || !times)
        return;
    auto frame = beginFrame(view, label);
    if (!frame)
        return;
    const float time = clock.shaderTime();
    // Index 0 already holds the view size from beginFrame; time and scale follow at 1 and 2, and
    // the four arrays go in buffers 3 to 6.
    frame->encoder->setFragmentBytes(&time, sizeof time, 1);
    frame->encoder->setFragmentBytes(&scale_, sizeof scale_, 2);
    frame->encoder->setFragmentBuffer(on, 0, 3);
    frame->encoder->setFragmentBuffer(down, 0, 4);
    frame->encoder->setFragmentBuffer(events, 0, 5);
    frame->encoder->setFragmentBuffer(times, 0, 6);
    finishFrame(view, *frame);
}

std::shared_ptr<ShaderRendererBase> SupporterShaderViewController::makeRenderer(MTKView& view) {
    return make<SupporterShaderRenderer>(view, rendererName);
}

void SupporterShaderViewController::rendererWasMade() {
    // Reapplies the kept on states to every new renderer, so they survive a disappear/appear
    // cycle; down states and history are not kept.
    if (switchOnStateToSetOnAppear)
        supporterRenderer()->switchOnState = *switchOnStateToSetOnAppear;
}

void SupporterShaderViewController::setInitialButtonStates(bool on1, bool on2, bool on3, bool on4,
                                                           bool on5, bool on6) {
    SupporterShaderRenderer::Values states;
    const bool on[] = {on1, on2, on3, on4, on5, on6};
    // Maps on1 through on6 to slots 0 through 5 as 1 or 0.
    for (size_t i = 0; i < states.size(); ++i)
        states[i] = on[i] ? 1.0f : 0.0f;
    // With a renderer the states go straight to it, and any kept value is left unchanged.
    if (auto r = supporterRenderer())
        r->switchOnState = states;
    else
        switchOnStateToSetOnAppear = states;
}

void SupporterShaderViewController::switchOn(int index) {
    auto r = supporterRenderer();
    // A switch that is already on changes nothing, so a repeated on records no second event.
    if (!r || !isSwitch(index) || r->switchOnState[size_t(index)] == 1.0f)
        return;
    r->switchOnState[size_t(index)] = 1.0f;
    r->recordSwitchEvent(index);
}

void SupporterShaderViewController::switchOff(int index) {
    auto r = supporterRenderer();
    // Turning a switch off never records an event.
    if (r && isSwitch(index))
        r->switchOnState[size_t(index)] = 0;
}

void SupporterShaderViewController::switchDown(int index) {
    auto r = supporterRenderer();
    if (r && isSwitch(index))
        r->switchDownState[size_t(index)] = 1.0f;
}

void SupporterShaderViewController::switchUp(int index) {
    auto r = supporterRenderer();
    if (r && isSwitch(index))
        r->switchDownState[size_t(index)] = 0;
}

} // namespace QuarroShaders
