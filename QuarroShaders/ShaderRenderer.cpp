/*
 * Holds the shared machinery for full-view shader drawing: an animation clock that leaves out
 * paused spans, a pipeline builder, and a renderer base. The base's constructor gets the device,
 * the command queue and the quad vertex buffer, and throws when any is missing. A frame runs
 * beginFrame, which binds the pipeline, viewport, quad and drawable size at fragment index 0, then
 * any subclass bindings, then finishFrame. finishFrame draws, ends encoding, presents when there
 * is a drawable and commits.
 */
#include "ShaderRenderer.h"

#include <cmath>

#include "Foundation/Bundle.h"
#include "QuarroShadersResources.h"
#include "Shaders/ShaderCommon.h"

namespace QuarroShaders {

void ShaderAnimationClock::resume(Date now) {
    // The clamp keeps a clock that ran backwards from shrinking the paused total. Resuming without
    // a pause changes nothing.
    if (pauseTime)
        pausedTime += std::max(0.0, now.timeIntervalSince(*pauseTime));
    pauseTime.reset();
}

double ShaderAnimationClock::seconds(Date now) const {
    // While paused the animation stands at the pause's start.
    Date at = pauseTime ? std::min(*pauseTime, now) : now;
    // Example: start at 0, paused from 10 to 15 and resumed, asked at 20, gives 20 − 0 − 5 = 15.
    // Asked at 12 while still paused, it gives min(10, 12) − 0 = 10.
    return std::max(0.0, at.timeIntervalSince(startTime) - pausedTime);
}

float ShaderAnimationClock::shaderTime(Date now) const {
    // Wraps the time into one animation period so the float sent to the shader stays small and
    // precise.
    return float(std::fmod(seconds(now), QuarroShaderCode::animationPeriod));
}

std::string ShaderRendererError::errorDescription() const {
    return Bundle::main()->localizedString("MetalRenderer.Error.description",
                                           "No valid metal device");
}

std::shared_ptr<MTLRenderPipelineState> makeShaderPipeline(MTLDevice& device,
                                                           const std::string& vertexShaderName,
                                                           const std::string& fragmentShaderName,
                                                           MTLPixelFormat format,
                                                           const std::string& label) {
    // Functions come from the package bundle's library, not from the app's main bundle.
    auto library = device.makeDefaultLibrary(*QuarroShaders::bundle());
    MTLRenderPipelineDescriptor descriptor;
    descriptor.label = label;
    descriptor.vertexFunction = library->makeFunction(vertexShaderName);
    descriptor.fragmentFunction = library->makeFunction(fragmentShaderName);
    // Only colour attachment 0 is set up; it must match the pixel format of the view being drawn.
    descriptor.colorAttachments[0].pixelFormat = format;
    return device.makeRenderPipelineState(descriptor);
}

namespace {
// Four clip-space corners, in triangle-strip order, forming two triangles that cover the whole
// view.
constexpr float quad[8] = {-1, -1, -1, 1, 1, -1, 1, 1};
}

ShaderRendererBase::ShaderRendererBase(MTKView& view) {
    device_ = view.device();
    if (!device_)
        throw RendererError();
    commandQueue = device_->makeCommandQueue();
    if (!commandQueue)
        throw RendererError();
    vertexBuffer = device_->makeBuffer(quad, sizeof quad, 0);
    if (!vertexBuffer)
        throw RendererError(); // nothing to draw with: a construction failure
    // The viewport starts at the current drawable size; drawableSizeWillChange keeps it up to date
    // afterwards.
    CGSize size = view.drawableSize();
    viewport_ = {0, 0, size.width, size.height, 0, 1};
}

void ShaderRendererBase::drawableSizeWillChange(MTKView&, CGSize size) {
    Runtime::assertMainThread("MetalShaderRenderer.drawableSizeWillChange");
    viewport_ = {0, 0, size.width, size.height, 0, 1};
}

std::optional<ShaderRendererBase::Frame> ShaderRendererBase::beginFrame(MTKView& view,
                                                                        const std::string& label) {
    Runtime::assertMainThread("MetalShaderRenderer.draw");
    auto pass = view.currentRenderPassDescriptor();
    // With no render pass or command objects this frame is skipped, and the caller returns without
    // drawing.
    if (!pass)
        return std::nullopt;
    Frame frame;
    frame.commandBuffer = commandQueue->makeCommandBuffer();
    if (!frame.commandBuffer)
        return std::nullopt;
    frame.encoder = frame.commandBuffer->makeRenderCommandEncoder(*pass);
    if (!frame.encoder)
        return std::nullopt;
    // The label is set only once an encoder exists, so a skipped frame leaves nothing labelled.
    frame.commandBuffer->label = label;
    frame.encoder->setRenderPipelineState(pipelineState);
    frame.encoder->setViewport(viewport_);
    frame.encoder->setVertexBuffer(vertexBuffer, 0, 0);
    const auto size = viewSize();
    // Fragment index 0 is the base's; subclasses bind their own inputs from index 1 up.
    frame.encoder->setFragmentBytes(size.data(), sizeof size, 0);
    return frame;
}

void ShaderRendererBase::finishFrame(MTKView& view, Frame& frame) {
    frame.encoder->drawPrimitives(MTLPrimitiveType::triangleStrip, 0, vertexCount());
    frame.encoder->endEncoding();
    // Without a drawable the buffer is still committed, but nothing is presented.
    if (auto drawable = view.currentDrawable())
        frame.commandBuffer->present(drawable);
    frame.commandBuffer->commit();
}

} // namespace QuarroShaders
