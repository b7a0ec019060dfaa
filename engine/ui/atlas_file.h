#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Resources;
}

namespace engine::ui {

class Atlas;
class AtlasLibrary;

// Atlas files: "<resources>/<path>.atlas", a JSON document that describes one sprite atlas:
//   {"name": "Common", "kind": "asset" | "component", "texture": "Atlases/Common",
//    "shader": "UI/Transparent Colored",
//    "sprites": [{"name": "common_55", "x": 0, "y": 0, "width": 64, "height": 64}, ...]}
// "name" and "sprites" are required (sprite names unique, sizes whole numbers >= 0); "kind"
// defaults to "asset", "x" and "y" to 0. "texture" names the atlas texture by resource path
// and becomes the main texture of the sprite material; a texture that does not exist is an
// error. Main thread only.

// Reads the atlas file at `path`. Returns the atlas, or nullptr with `error` naming the file and
// the fault (missing file, not JSON, a bad or missing key, a missing texture).
std::shared_ptr<Atlas> LoadAtlasFile(Resources& resources, std::string_view path,
                                     std::string* error);

// Loads every atlas file of the resources folder `folder` (not below subfolders) into
// `library`, in name order; a file that does not load is left out with an engine-log error.
// Returns how many atlases were added.
int LoadAtlasFolder(Resources& resources, std::string_view folder, AtlasLibrary& library);

}  // namespace engine::ui
