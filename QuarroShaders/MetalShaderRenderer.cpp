/*
 * Draws a named vertex and fragment shader pair through the renderer base. Each frame gets a
 * per-renderer random seed and the looping animation time, on top of the base's drawable size.
 */
#include "MetalShaderRenderer.h"

#include "QuarroShadersResources.h"

namespace QuarroShaders {

MetalShaderRenderer::MetalShaderRenderer(MTKView& view, std::string name,
                                         const std::string& vertxShaderName,
                                         const std::string& fragmentShaderName)
    : ShaderRendererBase(view), seed_(uint32_t(QuarroShaders::randomBytes())),
      name_(std::move(name)), label(name_ + " Command Buffer") {
    pipelineState = makeShaderPipeline(*device_, vertxShaderName, fragmentShaderName);
    clock = ShaderAnimationClock(Date::now());
}

void MetalShaderRenderer::drawInMTKView(MTKView& view) {
    auto frame = beginFrame(view, label);
    if (!frame)
        return;
    const float time = clock.shaderTime();
    // Indices 1 and 2 follow the drawable size that beginFrame put at 0.
    frame->encoder->setFragmentBytes(&seed_, sizeof seed_, 1);
    frame->encoder->setFragmentBytes(&time, sizeof time, 2);
    finishFrame(view, *frame);
}

} // namespace QuarroShaders
