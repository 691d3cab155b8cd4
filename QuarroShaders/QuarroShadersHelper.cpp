/*
 * Builds the package's colour-effect shaders for declarative views from one shader library loaded
 * from the package bundle. The colour matrix takes its four rows as sixteen floats; the other
 * effects take no arguments.
 */
#include "QuarroShadersHelper.h"

#include "QuarroShadersResources.h"

namespace QuarroShaders {

namespace QuarroShadersHelper {
namespace {
SwiftUI::ShaderFunction function(const char* name) {
    // The static local loads the library on the first call only; every later shader reuses it.
    static const SwiftUI::ShaderLibrary library =
        SwiftUI::ShaderLibrary::bundle(*QuarroShaders::bundle());
    return library.function(name);
}
} // namespace

SwiftUI::Shader colorMatrixShader(float4 r, float4 g, float4 b, float4 a) {
    std::vector<float> rows;
    // Flattens row by row, giving r's four floats, then g, b and a: sixteen floats in all.
    for (const float4& row : {r, g, b, a})
        rows.insert(rows.end(), row.begin(), row.end());
    return SwiftUI::Shader(function("colorMatrixShader"), std::move(rows));
}

SwiftUI::Shader outsideSRGBShader() {
    return SwiftUI::Shader(function("outsideSRGBShader"), {});
}

SwiftUI::Shader outsideP3Shader() {
    return SwiftUI::Shader(function("outsideP3Shader"), {});
}

SwiftUI::Shader clampSRGBShader() {
    return SwiftUI::Shader(function("clampSRGBShader"), {});
}

} // namespace QuarroShadersHelper

} // namespace QuarroShaders
