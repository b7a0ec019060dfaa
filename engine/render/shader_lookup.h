#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The running build's shader of a name, for materials that come from elsewhere (bundles) and
// must be bound again to the shaders of this build. Headless a shader is its name, so the name
// is the answer; a front end that compiles shaders installs a resolver that maps a name to the
// one it draws with. Main thread only.
std::string FindShader(std::string_view name);
// Installs the resolver (empty: names map to themselves).
void SetShaderResolver(std::function<std::string(std::string_view)> resolver);

}  // namespace engine
