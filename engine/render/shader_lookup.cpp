/*
 * Passes shader names through one process-wide resolver function, built on first use, and returns
 * a name unchanged while none is installed.
 */
#include "engine/render/shader_lookup.h"

namespace engine {

namespace {

std::function<std::string(std::string_view)>& Resolver() {
    static std::function<std::string(std::string_view)> resolver;
    return resolver;
}

}  // namespace

std::string FindShader(std::string_view name) {
    return Resolver() ? Resolver()(name) : std::string(name);
}

void SetShaderResolver(std::function<std::string(std::string_view)> resolver) {
    Resolver() = std::move(resolver);
}

}  // namespace engine
