/*
 * Draws one frame: the running scene, if any, between the renderer's begin and end; without a
 * renderer, nothing.
 */
#include "engine/base/geometry.h"
#include "engine/director/director.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

namespace engine {

void Director::drawFrame() {
    Renderer* r = Renderer::current();
    if (!r) return;
    r->beginFrame();
    if (Scene* s = getRunningScene()) s->visit(*r, AffineTransform::identity());
    r->endFrame();
}

}  // namespace engine
