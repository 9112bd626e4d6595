/*
 * Scene node that plays skeletal animations and draws them. From a loaded asset the node builds
 * its own Skeleton and AnimationState. update advances the state and, if it changed and the node
 * is visible, applies it to the skeleton; draw repeats that check, then walks the slots in draw
 * order and sends quads and triangles to the renderer. posedAt_ ties the two together by holding
 * the change count of the last applied pose. An init method has to run before the other calls,
 * since skeleton_ and state_ are created there.
 */
#include "engine/skeleton/skeleton_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/texture2d.h"

namespace engine {

using namespace skeleton;

namespace {

// A local static is built on first use, so setDataProvider works even during another file's static
// initialisation. One provider serves all nodes; while it is empty, initWithFile uses
// defaultProvider.
SkeletonAnimation::DataProvider& provider() {
    static SkeletonAnimation::DataProvider p;
    return p;
}

BlendFunc blendFor(BlendMode mode, bool premultiplied) {
    switch (mode) {
        case BlendMode::Additive:
            // Premultiplied colours already contain alpha, so their source factor is ONE;
            // SRC_ALPHA would apply it twice.
            return {premultiplied ? blend::ONE : blend::SRC_ALPHA, blend::ONE};
        case BlendMode::Multiply:
            return {blend::DST_COLOR, blend::ONE_MINUS_SRC_ALPHA};
        case BlendMode::Screen:
            return {blend::ONE, blend::ONE_MINUS_SRC_COLOR};
        case BlendMode::Normal:
        default:
            return premultiplied ? BlendFunc::premultiplied() : BlendFunc::alphaNonPremultiplied();
    }
}

uint8_t toByte(float v) {
    // Clamping first keeps the cast in range: 1.2 becomes 255, and 0.5 becomes lround(127.5) =
    // 128.
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

void SkeletonAnimation::setDataProvider(DataProvider p) { provider() = std::move(p); }

std::shared_ptr<const SkeletonAsset> SkeletonAnimation::defaultProvider(const std::string& jsonFile,
                                                                        const std::string& atlasFile, float scale,
                                                                        bool& owned) {
    owned = true;
    return SkeletonAsset::load(jsonFile, atlasFile, scale);
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                                     float scale) {
    auto* node = new SkeletonAnimation();
    // autorelease comes only after a successful init. A failed node is deleted here, so it must
    // not be waiting for a release as well.
    if (!node->initWithFile(jsonFile, atlasFile, scale)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonAsset> asset) {
    auto* node = new SkeletonAnimation();
    if (!node->initWithData(std::move(asset))) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

bool SkeletonAnimation::initWithFile(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    bool owned = false;
    std::shared_ptr<const SkeletonAsset> asset;
    if (provider()) asset = provider()(jsonFile, atlasFile, scale, owned);
    else asset = defaultProvider(jsonFile, atlasFile, scale, owned);
    if (!asset) {
        // A provider that gives nothing still gets a node that draws nothing.
        log("Error reading skeleton data file. %s: no data", jsonFile.c_str());
        asset = std::make_shared<SkeletonAsset>();
    }
    return initWithData(std::move(asset), owned);
}

bool SkeletonAnimation::initWithData(std::shared_ptr<const SkeletonAsset> asset, bool owned) {
    if (!asset) asset = std::make_shared<SkeletonAsset>();
    // Stored first, because skeleton_ and state_ are both built from its data.
    asset_ = std::move(asset);
    ownsData_ = owned;
    skeleton_ = std::make_unique<Skeleton>(asset_->data());
    state_ = std::make_unique<AnimationState>(asset_->data());
    // The lambda holds a bare this, so the state must not outlive the node; state_ is a unique_ptr
    // member for that reason too.
    state_->setListener([this](const AnimationStateEvent& e) { onStateEvent(e); });
    reserveScratch();
    // The Skeleton constructor has already set the setup pose, so the present count is noted as
    // posed and nothing is applied until the state changes.
    posedAt_ = state_->changeCount();
    scheduleUpdate();
    return true;
}

// Sizes the draw buffers once for the largest mesh in the skins: 50 vertices need 100 floats and
// 50 Vertex entries. With smaller meshes or none, the floor is 4 vertices.
void SkeletonAnimation::reserveScratch() {
    std::size_t most = 4;
    for (const auto& skin : asset_->data().skins)
        skin->forEach([&](int, const std::string&, const Attachment& a) {
            if (a.type() == AttachmentType::Mesh)
                most = std::max(most, static_cast<std::size_t>(static_cast<const MeshAttachment&>(a).vertexCount));
        });
    worldScratch_.resize(most * 2);
    vertexScratch_.resize(most);
}

// ------------------------------------------------------------------ animations

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    RefPtr<SkeletonAnimation> keep(this);  // a listener may remove the node
    return state_->setAnimation(track, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    RefPtr<SkeletonAnimation> keep(this);
    return state_->addAnimation(track, name, loop, delay);
}

void SkeletonAnimation::clearTracks() {
    RefPtr<SkeletonAnimation> keep(this);
    state_->clearTracks();
}

void SkeletonAnimation::clearTrack(int track) {
    RefPtr<SkeletonAnimation> keep(this);
    state_->clearTrack(track);
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const { return state_->getCurrent(track); }

void SkeletonAnimation::onStateEvent(const AnimationStateEvent& e) {
    switch (e.type) {
        case AnimationEventType::Start:
            // The handler pointer is copied to a local, so a listener that replaces the member
            // during the call does not change the pointer in use.
            if (auto l = onStart_) (*l)(e.trackIndex);
            break;
        case AnimationEventType::End:
            if (auto l = onEnd_) (*l)(e.trackIndex);
            break;
        case AnimationEventType::Complete:
            if (auto l = onComplete_) (*l)(e.trackIndex, e.loopCount);
            break;
        case AnimationEventType::Event:
            // An event without data is dropped, since the handler takes the data by reference.
            if (auto l = onEvent_; l && e.event) (*l)(e.trackIndex, *e.event);
            break;
    }
}

// ------------------------------------------------------------------ pose

void SkeletonAnimation::setToSetupPose() {
    // posedAt_ is left alone, so the setup pose lasts until the state's change count differs from
    // it; then pose applies the animation again.
    skeleton_->setToSetupPose();
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose() {
    skeleton_->setBonesToSetupPose();
    skeleton_->updateWorldTransform();
}

// No matrix update is needed, because the slot reset does not touch bones.
void SkeletonAnimation::setSlotsToSetupPose() { resetSlotsToSetupPose(); }

void SkeletonAnimation::resetSlotsToSetupPose() { skeleton_->setSlotsToSetupPose(); }

Bone* SkeletonAnimation::findBone(const std::string& name) const { return skeleton_->findBone(name); }
Slot* SkeletonAnimation::findSlot(const std::string& name) const { return skeleton_->findSlot(name); }

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return skeleton_->setAttachment(slotName, attachmentName);
}

bool SkeletonAnimation::setSkin(const std::string& skinName) { return skeleton_->setSkin(skinName); }

void SkeletonAnimation::updateWorldTransform() { skeleton_->updateWorldTransform(); }

void SkeletonAnimation::setSkeletonColor(const Color4F& c) { skeleton_->color = c; }
const Color4F& SkeletonAnimation::getSkeletonColor() const { return skeleton_->color; }

void SkeletonAnimation::pose() {
    // World transforms are computed from the pose that apply leaves in the skeleton, so it has to
    // run first. Noting the count afterwards stops update and draw from repeating the work.
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
    posedAt_ = state_->changeCount();
}

void SkeletonAnimation::update(float dt) {
    // A negative, infinite or NaN step counts as no time passing; the state is still updated.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    RefPtr<SkeletonAnimation> keep(this);  // listeners may remove the node
    state_->update(dt * timeScale_);
    // Hidden: time and listeners go on, the pose waits until it is seen.
    if (!isVisible()) return;
    if (posedAt_ != state_->changeCount()) pose();
}

// ------------------------------------------------------------------ drawing

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& transform) {
    // Catches up with changes that update did not pose, such as a node hidden until now or an
    // animation set after update ran.
    if (posedAt_ != state_->changeCount()) pose();
    const Color4F& sc = skeleton_->color;
    const float nr = color_.r / 255.0f, ng = color_.g / 255.0f, nb = color_.b / 255.0f;
    const float na = static_cast<float>(opacity_) / 255.0f;
    for (const Slot* slot : skeleton_->drawOrder()) {
        const Attachment* att = slot->attachment();
        // Past this check, whatever is not a Region is cast to MeshAttachment, so a new attachment
        // type has to be skipped or handled here.
        if (!att || att->type() == AttachmentType::BoundingBox) continue;
        const bool isRegion = att->type() == AttachmentType::Region;
        const auto* region = isRegion ? static_cast<const RegionAttachment*>(att) : nullptr;
        const auto* mesh = isRegion ? nullptr : static_cast<const MeshAttachment*>(att);
        const Color4F& ac = isRegion ? region->color : mesh->color;
        // Alpha multiplies through attachment, slot, skeleton and node, so a zero in one of them
        // skips the slot before its texture is looked up.
        const float a = ac.a * slot->color.a * sc.a * na;
        if (a <= 0) continue;
        Texture2D* tex = asset_->pageTexture(isRegion ? region->page : mesh->page);
        if (!tex) continue;
        const bool pma = tex->hasPremultipliedAlpha();
        // A premultiplied texture needs a tint that carries alpha too. White at opacity 128 has a
        // = 0.502 and gives 128, 128, 128, 128; without premultiplied alpha it gives 255, 255,
        // 255, 128.
        const float m = pma ? a : 1.0f;
        const Color4B color{toByte(ac.r * slot->color.r * sc.r * nr * m), toByte(ac.g * slot->color.g * sc.g * ng * m),
                            toByte(ac.b * slot->color.b * sc.b * nb * m), toByte(a)};
        const BlendFunc blend = blendFor(slot->data().blendMode, pma);
        if (isRegion) {
            float w[8];
            region->computeWorldVertices(slot->bone(), w);
            Vertex quad[4];
            for (int i = 0; i < 4; ++i)
                quad[i] = {w[i * 2], w[i * 2 + 1], region->uvs[i * 2], region->uvs[i * 2 + 1], color};
            renderer.drawQuad(tex, quad, blend, transform);
            continue;
        }
        const std::size_t n = static_cast<std::size_t>(mesh->vertexCount);
        // computeWorldVertices writes n * 2 floats through a bare pointer, so the size must be
        // right beforehand. This grows only for a mesh larger than those reserveScratch counted.
        if (worldScratch_.size() < n * 2) worldScratch_.resize(n * 2);
        if (vertexScratch_.size() < n) vertexScratch_.resize(n);
        mesh->computeWorldVertices(*slot, skeleton_->bones(), worldScratch_.data());
        for (std::size_t i = 0; i < n; ++i)
            vertexScratch_[i] = {worldScratch_[i * 2], worldScratch_[i * 2 + 1], mesh->uvs[i * 2], mesh->uvs[i * 2 + 1],
                                 color};
        renderer.drawTriangles(tex, vertexScratch_.data(), n, mesh->triangles.data(), mesh->triangles.size(), blend,
                               transform);
    }
}

// Measures the pose last computed and does not call pose, so pending changes, as on a hidden node,
// are not included. Alpha is not looked at: transparent attachments count, bounding boxes do not.
// The result is in the node's own space.
Rect SkeletonAnimation::skeletonBounds() const {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    auto add = [&](const float* v, std::size_t count) {
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            minX = std::min(minX, v[i]);
            maxX = std::max(maxX, v[i]);
            minY = std::min(minY, v[i + 1]);
            maxY = std::max(maxY, v[i + 1]);
        }
    };
    for (const Slot* slot : skeleton_->drawOrder()) {
        const Attachment* att = slot->attachment();
        if (!att) continue;
        if (att->type() == AttachmentType::Region) {
            float w[8];
            static_cast<const RegionAttachment*>(att)->computeWorldVertices(slot->bone(), w);
            add(w, 8);
        } else if (att->type() == AttachmentType::Mesh) {
            const auto* mesh = static_cast<const MeshAttachment*>(att);
            const std::size_t n = static_cast<std::size_t>(mesh->vertexCount);
            if (worldScratch_.size() < n * 2) worldScratch_.resize(n * 2);
            mesh->computeWorldVertices(*slot, skeleton_->bones(), worldScratch_.data());
            add(worldScratch_.data(), n * 2);
        }
    }
    // Limits that are still inverted mean no vertex was added; an empty rect is returned instead
    // of infinite sizes.
    if (!(minX <= maxX)) return Rect(0, 0, 0, 0);
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Carries the box from the node's own space into its parent's.
Rect SkeletonAnimation::boundingBox() const { return nodeToParentTransform().applyToRect(skeletonBounds()); }

}  // namespace engine
