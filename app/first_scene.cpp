#include "app/first_scene.h"

#include "engine/scene.h"

namespace app {

void BuildFirstScene(engine::Scene& scene, const AppContext& context) {
    // The start-up objects are placed here as their libraries arrive.
    (void)scene;
    (void)context;
}

}  // namespace app
