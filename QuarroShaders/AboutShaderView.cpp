/*
 * Draws the about picture through the shared renderer base, adding the logo and noise textures and
 * the animation time to each frame. AboutRenderer builds its labelled pipeline and loads both
 * textures once, at construction. Each draw begins a frame, binds time and textures, then hands
 * the frame to finishFrame. AboutSampleView makes a fresh renderer every time it moves to a
 * superview.
 */
#include "AboutShaderView.h"

#include "AppKit/NSWindow.h"
#include "MetalKit/MTKTextureLoader.h"
#include "QuarroShadersResources.h"

namespace QuarroShaders {

AboutRenderer::AboutRenderer(MTKView& view) : ShaderRendererBase(view) {
    pipelineState = makeShaderPipeline(*device_, "aboutVertexShader", "aboutFragmentShader",
                                       view.colorPixelFormat(), "About View Pipeline");
    auto window = view.window();
    // A view not yet in a window loads its textures at scale 1.
    const double scale = window ? window->backingScaleFactor() : 1.0;
    MTKTextureLoader loader(device_);
    logo = loader.newTexture("wickett-logo", scale, *QuarroShaders::bundle());
    noise = loader.newTexture("wickett-noise", scale, *QuarroShaders::bundle());
    // The clock starts here, so the animation time counts from the renderer's creation.
    clock = ShaderAnimationClock(Date::now());
}

void AboutRenderer::drawInMTKView(MTKView& view) {
    auto frame = beginFrame(view, "About View Command Buffer");
    if (!frame)
        return;
    const float time = clock.shaderTime();
    frame->encoder->label = "About View Render Encoder";
    // Index 0 already holds the drawable size bound by beginFrame, so the time goes at 1.
    frame->encoder->setFragmentBytes(&time, sizeof time, 1);
    frame->encoder->setFragmentTexture(logo, 0);
    frame->encoder->setFragmentTexture(noise, 1);
    finishFrame(view, *frame);
}

void AboutSampleView::viewDidMoveToSuperview() {
    setDevice(MTLCreateSystemDefaultDevice());
    setColorPixelFormat(MTLPixelFormat::rgba16Float);
    setColorspace(CGColorSpace::extendedLinearDisplayP3);
    try {
        renderer = make<AboutRenderer>(*this);
    } catch (const std::exception&) {
        // When construction throws, the renderer stays null and that null is what becomes the
        // delegate.
        renderer = nullptr;
    }
    setDelegate(renderer);
}

std::shared_ptr<ShaderRendererBase> AboutShaderViewController::makeRenderer(MTKView& view) {
    return make<AboutRenderer>(view);
}

} // namespace QuarroShaders
