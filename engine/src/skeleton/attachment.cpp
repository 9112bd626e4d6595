/*
 * Turns image and mesh attachments into texture coordinates and world-space vertices. bindRegion
 * stores the atlas page and texture coordinates and, for a quad, its corner offsets in bone space.
 * computeWorldVertices then only has to combine stored positions with bone matrices. Mesh vertices
 * follow one bone or a weighted blend of several, with the slot's deform applied on the way.
 */
#include "engine/skeleton/attachment.h"

#include <cmath>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {
namespace {
constexpr float kDegRad = 3.14159265358979323846f / 180.0f;

float orOne(float v) { return v > 0 ? v : 1.0f; }
}  // namespace

void RegionAttachment::bindRegion(const AtlasRegion& region) {
    page = region.page;
    float ow = orOne(static_cast<float>(region.originalWidth > 0 ? region.originalWidth : region.width));
    float oh = orOne(static_cast<float>(region.originalHeight > 0 ? region.originalHeight : region.height));
    // The packed rect may be smaller than the image (whitespace stripped):
    // place it where it sat in the original.
    float rsx = width / ow * scaleX, rsy = height / oh * scaleY;
    // Example: width 100, original width 100, packed width 60, offsetX 20 and scaleX 1 give rsx =
    // 1, x1 = -50 + 20 = -30 and x2 = 30.
    float x1 = -width / 2 * scaleX + region.offsetX * rsx;
    float y1 = -height / 2 * scaleY + region.offsetY * rsy;
    float x2 = x1 + region.width * rsx;
    float y2 = y1 + region.height * rsy;
    float cs = std::cos(rotation * kDegRad), sn = std::sin(rotation * kDegRad);
    const float corners[8] = {x1, y1, x2, y1, x1, y2, x2, y2};
    for (int i = 0; i < 8; i += 2) {
        offset[i] = corners[i] * cs - corners[i + 1] * sn + x;
        offset[i + 1] = corners[i] * sn + corners[i + 1] * cs + y;
    }
    // With y up, corners run bottom-left, bottom-right, top-left, top-right; v grows downwards, so
    // the bottom two take v = 1. Both lists must keep the same order.
    region.mapUV(0, 1, uvs[0], uvs[1]);
    region.mapUV(1, 1, uvs[2], uvs[3]);
    region.mapUV(0, 0, uvs[4], uvs[5]);
    region.mapUV(1, 0, uvs[6], uvs[7]);
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float out[8]) const {
    for (int i = 0; i < 8; i += 2) {
        float ox = offset[i], oy = offset[i + 1];
        out[i] = bone.a * ox + bone.b * oy + bone.worldX;
        out[i + 1] = bone.c * ox + bone.d * oy + bone.worldY;
    }
}

void VertexAttachment::computeWorldVertices(const Slot& slot, const std::vector<Bone>& skeletonBones,
                                            float* out) const {
    const std::vector<float>& deform = slot.deform;
    if (!weighted()) {
        const Bone& bone = slot.bone();
        // Here a deform replaces the vertices whole; one of another size is ignored.
        const float* v = deform.size() == vertices.size() ? deform.data() : vertices.data();
        for (int i = 0; i < vertexCount * 2; i += 2) {
            float vx = v[i], vy = v[i + 1];
            out[i] = bone.a * vx + bone.b * vy + bone.worldX;
            out[i + 1] = bone.c * vx + bone.d * vy + bone.worldY;
        }
        return;
    }
    const bool deformed = deform.size() == deformLength();
    std::size_t b = 0, w = 0;  // index into bones, into vertices (by weight entry)
    for (int i = 0; i < vertexCount; ++i) {
        // For each vertex, bones holds a count and then that many bone indices. A vertex with 2
        // bones moves b by 3 and w by 2, so the two indices advance separately.
        int n = bones[b++];
        float wx = 0, wy = 0;
        for (int k = 0; k < n; ++k, ++b, ++w) {
            const Bone& bone = skeletonBones[static_cast<std::size_t>(bones[b])];
            float vx = vertices[w * 3], vy = vertices[w * 3 + 1], weight = vertices[w * 3 + 2];
            if (deformed) {
                // In a weighted mesh the deform is an offset, two floats per weight entry rather
                // than per vertex.
                vx += deform[w * 2];
                vy += deform[w * 2 + 1];
            }
            wx += (bone.a * vx + bone.b * vy + bone.worldX) * weight;
            wy += (bone.c * vx + bone.d * vy + bone.worldY) * weight;
        }
        out[i * 2] = wx;
        out[i * 2 + 1] = wy;
    }
}

void MeshAttachment::bindRegion(const AtlasRegion& region) {
    page = region.page;
    float ow = orOne(static_cast<float>(region.originalWidth > 0 ? region.originalWidth : region.width));
    float oh = orOne(static_cast<float>(region.originalHeight > 0 ? region.originalHeight : region.height));
    float pw = orOne(static_cast<float>(region.width)), ph = orOne(static_cast<float>(region.height));
    float left = static_cast<float>(region.offsetX);
    // offsetY counts from the bottom, v from the top. With oh 100, offsetY 10 and height 60, top
    // is 30, and v 0.5 becomes (50 - 30) / 60 = 0.33 of the packed rect.
    float top = oh - static_cast<float>(region.offsetY) - static_cast<float>(region.height);
    uvs.resize(regionUVs.size());
    for (std::size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        float lx = (regionUVs[i] * ow - left) / pw;
        float ly = (regionUVs[i + 1] * oh - top) / ph;
        region.mapUV(lx, ly, uvs[i], uvs[i + 1]);
    }
}

}  // namespace engine::skeleton
