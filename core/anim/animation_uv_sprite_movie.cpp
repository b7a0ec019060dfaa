/*
 * Steps through the cells of a texture sheet by changing the material's texture scale and offset.
 * Start leaves the movie stopped; BeginPlay recomputes the frame count and time, shows the first
 * cell and lets Update advance. A sheet without columns or rows gives a frame count of 0, which
 * turns drawing and advancing off.
 */
#include "core/anim/animation_uv_sprite_movie.h"

#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace core {

void AnimationUVSpriteMovie::Reset() {
    m_curIndex = 0;
    m_curPassTime = 0;
    // A sheet needs at least one column and one row.
    m_sumFrame = USize > 0 && VSize > 0 ? USize * VSize : 0;
    // A CostTime of 2 on a 4 by 2 sheet gives 0.25 s per frame.
    m_perFrameTime = m_sumFrame > 0 ? CostTime / static_cast<float>(m_sumFrame) : 0;
}

void AnimationUVSpriteMovie::Start() {
    m_renderer = engine::HandleOf(object().GetComponent<engine::Renderer>());
    Reset();
    m_isStop = true;
}

void AnimationUVSpriteMovie::BeginPlay() {
    if (m_renderer.Get() == nullptr) {
        m_renderer = engine::HandleOf(object().GetComponent<engine::Renderer>());
    }
    Reset();
    m_isStop = false;
    ShowFrame(0);
}

void AnimationUVSpriteMovie::ShowFrame(int i) {
    engine::Renderer* r = m_renderer.Get();
    if (r == nullptr || m_sumFrame == 0) {
        return;
    }
    const float u = static_cast<float>(USize);
    const float v = static_cast<float>(VSize);
    engine::Material& m = r->material();
    m.SetTextureScale(engine::Material::kMainTexture, {1 / u, 1 / v});
    // Rows are counted from the bottom in v, hence the flip. On a 4 by 2 sheet, frame 0 gets (0,
    // 0.5) and frame 5 gets (0.25, 0).
    m.SetTextureOffset(
        engine::Material::kMainTexture,
        {static_cast<float>(i % USize) / u, static_cast<float>(VSize - 1 - i / USize) / v});
}

void AnimationUVSpriteMovie::Update() {
    if (m_isStop || m_sumFrame == 0) {
        return;
    }
    if (m_curPassTime >= m_perFrameTime) {
        m_curPassTime = 0;
        int next = m_curIndex + 1;
        if (next >= m_sumFrame) {
            if (!IsLoop) {
                m_isStop = true;
                return;
            }
            next = 0;
        }
        m_curIndex = next;
        ShowFrame(m_curIndex);
        return;
    }
    m_curPassTime += static_cast<float>(scene().clock().delta_time);
}

}  // namespace core
