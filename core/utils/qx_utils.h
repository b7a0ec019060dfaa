#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "core/utils/qx_parse.h"

namespace engine {
class AssetBundle;
class LegacyAnimation;
class MeshRenderer;
class SceneObject;
namespace ui {
class UiCamera;
}
}  // namespace engine

namespace core {

// The screen shapes the start-up code recognises; QxUtils::m_staScreenAspect holds the current.
enum class ScreenAspect { E_16_9 = 0, E_4_3 = 1, E_3_2 = 2, E_16_10 = 3, E_19_5__9 = 4, E_MAX = 5 };

// One entry of a weighted draw. Plain data.
struct RandomObject {
    int32_t Weight = 0;
    int32_t Id = 0;
    int32_t RewardId = 0;
    int32_t Amount = 0;
};

// A date and time: an instant on the system clock (time zones only matter when it is shown).
using QxDateTime = std::chrono::system_clock::time_point;

// Class-wide helpers of the game: the never-failing parsers (QxParsers), random choice, the MD5
// name, scene object shortcuts and time stamps. No instances. The scene-object helpers are
// main-thread only; the rest are safe from any thread except where a function says otherwise.
class QxUtils : public QxParsers {
  public:
    QxUtils() = delete;

    // Written by start-up, read by GetScreenAspect. Main thread only.
    static ScreenAspect m_staScreenAspect;

    // Random choice.
    // Picks one entry: total is the sum of (weight + 1); each entry, in order, scores its
    // weight + 1 plus a draw in 0 .. total - 1 of its own, and the highest score wins (the first
    // on a tie). A heavier entry wins more often, not in proportion to its weight, and an entry
    // of weight 0 can win. Returns nothing for an empty list.
    static std::optional<RandomObject> GetRandomWeight(const std::vector<RandomObject>& list);
    static std::optional<RandomObject> GetRandomWeight(const std::vector<RandomObject>& list,
                                                       std::mt19937_64& generator);
    // Four bytes of the cryptographic random generator as a little-endian signed integer.
    static int32_t GetRandomSeed();
    // Shuffles in place (Fisher-Yates): every order is equally likely.
    template <class T>
    static void ListRandom(std::span<T> items) {
        std::mt19937_64 generator(static_cast<uint64_t>(static_cast<uint32_t>(GetRandomSeed())));
        ListRandom(items, generator);
    }
    template <class T>
    static void ListRandom(std::span<T> items, std::mt19937_64& generator) {
        for (size_t i = items.size(); i > 1; --i) {
            std::uniform_int_distribution<size_t> pick(0, i - 1);
            size_t j = pick(generator);
            if (j != i - 1) {
                std::swap(items[i - 1], items[j]);
            }
        }
    }
    template <class T>
    static void ListRandom(std::vector<T>& items) {
        ListRandom(std::span<T>(items));
    }

    // The MD5 name: 32 lower-case hexadecimal digits.
    static std::string GetMD5(std::string_view text);

    // The bundle file at `path` as the engine loads it; nullptr when it is missing or no bundle.
    static std::shared_ptr<engine::AssetBundle> LoadAssetBundle(const std::string& path);
    // The sum of the uncompressed sizes of the archive's file entries (folders skipped); 0 for
    // an empty path or an archive that cannot be opened or read. `folder` is not used.
    static int64_t GetDecompressedFileSize(const std::string& zip_path, std::string_view folder);

    // Scene objects (main thread only). Missing objects (nullptr) are skipped.
    static void ActiveSceneObjects(const std::vector<engine::SceneObject*>& objects, bool active);
    static void ActiveSceneObject(engine::SceneObject* object, bool active);
    // Loads the template at `path` under the resources folder and instantiates it under
    // `parent` at local position 0, rotation 0, scale 1. Returns the new object (owned by the
    // scene), or nullptr when the template is missing or invalid.
    static engine::SceneObject* CreateSceneObject(std::string_view path,
                                                  engine::SceneObject* parent);
    // Clones `original` under `parent` at local position 0 and scale 1, and activates the
    // clone. Returns it (owned by the scene), or nullptr when `original` is missing.
    static engine::SceneObject* InstantiateGo(engine::SceneObject* original,
                                              engine::SceneObject* parent);
    // The first direct child of `root` named `name`, or nullptr.
    static engine::SceneObject* GetTransform(engine::SceneObject* root, std::string_view name);
    // The first object named `name` among `parent` and its active descendants, depth first;
    // nullptr when there is none.
    static engine::SceneObject* FindChildInTransform(engine::SceneObject* parent,
                                                     std::string_view name);
    static engine::SceneObject* TransformGetChild(engine::SceneObject* parent,
                                                  std::string_view name) {
        return FindChildInTransform(parent, name);
    }
    // Destroys at the end of the frame.
    static void DestroyGo(engine::SceneObject* object);
    // Destroys each object (at the end of the frame, or at once), then empties the list.
    static void DestroyGoList(std::vector<engine::SceneObject*>& objects);
    static void DestroyGoListImmediate(std::vector<engine::SceneObject*>& objects);
    // Destroys every child of `parent` at the end of the frame.
    static void ClearChildObj(engine::SceneObject* parent);
    // Gives `object` and every active object below it the layer (0..31).
    static void SetLayer(engine::SceneObject* object, int layer);
    // Enables or disables the object's own box (capsule) collider; nothing when it has none.
    static void SetBoxColliderUsable(engine::SceneObject* object, bool usable);
    static void SetCapsuleColliderUsable(engine::SceneObject* object, bool usable);
    // The same for every box collider of the object's active hierarchy.
    static void SetBoxCollidersUsableInChildren(engine::SceneObject* object, bool usable);
    // Plays the clip on the first legacy animation of the object's active hierarchy and
    // returns that component; nullptr when the object is missing or has none.
    static engine::LegacyAnimation* PlayAnimation(engine::SceneObject* object,
                                                  std::string_view clip, bool loop);
    // Plays the clip on the given component; nothing when it is missing.
    static void PlayAnimation(engine::LegacyAnimation* animation, std::string_view clip, bool loop);
    // The dot product of self's forward direction with the vector from self to target
    // (positive when the target is ahead); 0 when either is missing.
    static float DirectionInspection(const engine::SceneObject* self,
                                     const engine::SceneObject* target);

    // Binds every material of every renderer below `object` (itself included, inactive ones
    // too) to the running build's shader of its shader's name (engine::FindShader), as objects
    // from bundles need. Nothing for a null object.
    static void RendererResetShaders(engine::SceneObject* object);
    // The same over the mesh renderers only.
    static void MeshRendererResetMaterialsInChrildren(engine::SceneObject* object);
    // The same over one mesh renderer, or over the object's own mesh renderer; nothing when it
    // is missing.
    static void MeshRendererResetMaterials(engine::MeshRenderer* renderer);
    static void MeshRendererResetMaterials(engine::SceneObject* object);

    // The world position of `object` as a screen point of the first camera below its root
    // (inactive ones included); see the camera form.
    static glm::vec3 GetScreenPos(const engine::SceneObject* object);
    // The camera's screen point of `world`; without a camera the engine log gets the error
    // "GetScreenPos, can not find the camera" and the result is the zero vector.
    static glm::vec3 GetScreenPos(const engine::ui::UiCamera* camera, const glm::vec3& world);

    // 16:9 divided by the current aspect (4:3, 3:2, 16:10); 1 for every other value.
    static float GetScreenAspect();

    // Time. A time stamp is whole seconds since 1970-01-01 00:00:00 UTC.
    // The local time of day as "HH:MM:SS, mill=N".
    static std::string GetCurrTimeStr();
    static int64_t GetTimeStamp();
    static QxDateTime GetDateTime(int64_t stamp);
    // The absolute difference of the two instants.
    static std::chrono::seconds GetDifferDataTime(int64_t stamp1, int64_t stamp2);
    // The whole days of GetDifferDataTime.
    static int GetDifferDay(int64_t stamp1, int64_t stamp2);
    // True when stamp2 falls on a later local calendar day than stamp1.
    static bool IsNextDay(int64_t stamp1, int64_t stamp2);
    // Seconds since 1970-01-01 00:00:00 UTC.
    static double ConvertDateTimeInt(QxDateTime time);
    // The instant `seconds` after the epoch, moved by `zone_hours` (the wall-clock time of that
    // zone, read as UTC).
    static QxDateTime ConvertIntDatetime(double seconds, int zone_hours);

    static std::string GetSymbol() { return "$"; }
    // The text as a number with two decimals ("0.00" for text that is no number).
    static std::string ToBack(std::string_view text);
    // The number with exactly two decimals, locale-free ("0.30"); negative zero, NaN and the
    // infinities give "0.00".
    static std::string ToMoneyText(double value);
};

}  // namespace core
