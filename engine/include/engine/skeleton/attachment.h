#pragma once
// What a slot can show: a textured quad (region), a textured mesh (weighted
// to several bones or not) or a bounding polygon (kept, never drawn).
// Attachments are part of the shared, immutable skeleton data.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"

namespace engine::skeleton {

class Bone;
class Slot;

enum class AttachmentType { Region, Mesh, BoundingBox };

class Attachment {
public:
    Attachment(AttachmentType type, std::string name) : type_(type), name_(std::move(name)) {}
    virtual ~Attachment() = default;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    AttachmentType type() const { return type_; }
    const std::string& name() const { return name_; }

private:
    AttachmentType type_;
    std::string name_;
};

// A rectangle fixed to one bone. Corners are kept in the order bottom-left,
// bottom-right, top-left, top-right (x, y pairs).
class RegionAttachment : public Attachment {
public:
    explicit RegionAttachment(std::string name) : Attachment(AttachmentType::Region, std::move(name)) {}

    std::string path;  // region name in the atlas
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color4F color;
    int page = -1;        // atlas page, -1 when no region was bound
    float offset[8] = {};  // corners in bone space
    float uvs[8] = {};

    // Lays the quad and its UVs out for a region of `atlas` (see atlas.h).
    void bindRegion(const struct AtlasRegion& region);
    // Corners in skeleton space, same order as offset.
    void computeWorldVertices(const Bone& bone, float out[8]) const;
};

// Vertices either in the slot bone's space (unweighted: x, y per vertex) or
// weighted: for each vertex, `bones` holds a count n followed by n bone
// indices, and `vertices` holds x, y, weight for each of those bones.
class VertexAttachment : public Attachment {
public:
    using Attachment::Attachment;

    int vertexCount = 0;
    std::vector<int> bones;
    std::vector<float> vertices;

    bool weighted() const { return !bones.empty(); }
    // Number of floats a deform of this attachment holds.
    std::size_t deformLength() const { return vertices.size() / (weighted() ? 3 : 1) * (weighted() ? 2 : 1); }
    // World (skeleton space) x, y of every vertex into out[0 .. 2 * vertexCount).
    // A slot deform of the right length replaces (unweighted) or offsets
    // (weighted) the vertices.
    // `bones` are the instance's bones (weighted vertices name them by index).
    void computeWorldVertices(const Slot& slot, const std::vector<Bone>& bones, float* out) const;
};

class MeshAttachment : public VertexAttachment {
public:
    explicit MeshAttachment(std::string name) : VertexAttachment(AttachmentType::Mesh, std::move(name)) {}

    std::string path;
    Color4F color;
    int page = -1;
    std::vector<float> regionUVs;  // 0..1 over the original image, v = 0 top
    std::vector<float> uvs;        // over the page
    std::vector<uint16_t> triangles;
    int hullLength = 0;
    float width = 0, height = 0;

    void bindRegion(const struct AtlasRegion& region);
};

class BoundingBoxAttachment : public VertexAttachment {
public:
    explicit BoundingBoxAttachment(std::string name)
        : VertexAttachment(AttachmentType::BoundingBox, std::move(name)) {}
};

}  // namespace engine::skeleton
