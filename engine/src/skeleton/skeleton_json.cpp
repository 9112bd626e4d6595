/*
 * Turns the JSON text of a skeleton into a SkeletonData. The text is parsed whole into a tree,
 * then one Reader goes over the tree in passes: bones, slots, IK constraints, skins, events,
 * animations. Later passes look up names that earlier ones recorded, so their order matters. A
 * faulty item is usually logged and left out while the rest is read; malformed JSON or the lack of
 * a usable bone fails the whole read. Lengths and positions are multiplied by the load scale on
 * the way in, while angles, scale factors and weights are not.
 */
#include "engine/skeleton/skeleton_json.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/atlas.h"
#include "engine/store/regular_file.h"

namespace engine::skeleton {
namespace {

using json = nlohmann::json;

// Bounds that no real skeleton comes near; they keep hostile files from
// costing unbounded time or memory.
constexpr std::size_t kMaxBones = 4096;
constexpr std::size_t kMaxSlots = 4096;
constexpr std::size_t kMaxIk = 512;
constexpr std::size_t kMaxVertices = 65535;  // indices are 16-bit
constexpr float kMaxValue = 1e9f;
constexpr int kMaxWarnings = 32;
// A skeleton's JSON nests some eight levels deep.
constexpr int kMaxDepth = 64;

// Narrowing a double outside float's range is undefined, so values are clamped first: 1e300
// becomes 1e9. Infinity and NaN cannot be clamped sensibly and give the default.
float toFloat(double v, float def) {
    if (!std::isfinite(v)) return def;
    if (v > kMaxValue) return kMaxValue;
    if (v < -kMaxValue) return -kMaxValue;
    return static_cast<float>(v);
}

// Accepts a value of any kind and gives null for what is not an object, so the readers below can
// be called on unchecked input. The pointer is into the parsed tree and lasts only as long as that
// does.
const json* member(const json& o, const char* key) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

// A value of the wrong type counts as absent: the string "1.5" gives the default, not 1.5.
float num(const json& o, const char* key, float def) {
    const json* v = member(o, key);
    return (v && v->is_number()) ? toFloat(v->get<double>(), def) : def;
}

// Fractions are cut towards zero, 2.9 to 2 and -2.9 to -2. Unlike num(), a value beyond a billion
// gives the default and is not clamped; the limit also keeps the cast within int.
int integer(const json& o, const char* key, int def) {
    const json* v = member(o, key);
    if (!v || !v->is_number()) return def;
    double d = v->get<double>();
    if (!std::isfinite(d) || d > 1e9 || d < -1e9) return def;
    return static_cast<int>(d);
}

bool boolean(const json& o, const char* key, bool def) {
    const json* v = member(o, key);
    return (v && v->is_boolean()) ? v->get<bool>() : def;
}

std::string str(const json& o, const char* key, const std::string& def = {}) {
    const json* v = member(o, key);
    return (v && v->is_string()) ? v->get<std::string>() : def;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "rrggbbaa" or "rrggbb".
bool parseColor(const std::string& s, Color4F& out, bool withAlpha = true) {
    // out is written only on success, so a caller's default colour survives a bad string. "ff8000"
    // gives 1, 0.502 and 0 with alpha 1. With withAlpha false the last two digits must still be
    // valid hex but are then ignored.
    std::size_t n = s.size();
    if (n != 6 && n != 8) return false;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < n / 2; ++i) {
        int hi = hexDigit(s[i * 2]), lo = hexDigit(s[i * 2 + 1]);
        if (hi < 0 || lo < 0) return false;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], withAlpha ? c[3] : 1.0f};
    return true;
}

// Reads a list of numbers; false if anything in it is not a number.
bool numbers(const json& arr, std::vector<float>& out, float scale = 1) {
    // On false, out may hold the numbers read before the bad one, so callers must drop it.
    if (!arr.is_array()) return false;
    out.clear();
    out.reserve(arr.size());
    for (const json& v : arr) {
        if (!v.is_number()) return false;
        // The product is formed in double and clamped afterwards, so a large number times the
        // scale cannot overflow the float.
        out.push_back(toFloat(v.get<double>() * scale, 0));
    }
    return true;
}

// The state shared by all passes of one read. It refers to the atlas and the data without owning
// them. boneIndex and slotIndex map names to positions in data.bones and data.slots, and hold only
// the items that were kept.
struct Reader {
    const Atlas* atlas;
    float scale;
    std::string file;
    SkeletonData& data;
    std::set<std::string> skipped;
    int warnings = 0;
    std::unordered_map<std::string, int> boneIndex, slotIndex;

    void warn(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        // The count goes on past the limit although nothing more is logged, so that read() can
        // report how many were held back: 40 problems give 32 lines and a note of 8 more.
        if (++warnings > kMaxWarnings) return;
        char buf[512];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        log("Spine: %s: %s", file.c_str(), buf);
    }
    // What goes in is the kind of thing, not the single item, so a kind met a hundred times is
    // listed once at the end.
    void skip(const std::string& what) { skipped.insert(what); }

    int bone(const std::string& n) const {
        auto it = boneIndex.find(n);
        return it == boneIndex.end() ? -1 : it->second;
    }
    int slot(const std::string& n) const {
        auto it = slotIndex.find(n);
        return it == slotIndex.end() ? -1 : it->second;
    }

    // ------------------------------------------------------------ structure

    bool readBones(const json& root, std::string& error) {
        // A bone's index is its place among the bones kept, not in the file: if the second of
        // three is left out, the third gets index 1. Only a missing, empty or oversized list, or
        // one with no usable bone, gives false.
        const json* bones = member(root, "bones");
        if (!bones || !bones->is_array() || bones->empty()) {
            error = "the file has no bones";
            return false;
        }
        if (bones->size() > kMaxBones) {
            error = "too many bones";
            return false;
        }
        for (const json& b : *bones) {
            std::string name = str(b, "name");
            if (name.empty()) {
                warn("a bone without a name is left out");
                continue;
            }
            if (boneIndex.count(name)) {
                warn("bone %s is defined twice; the second is left out", name.c_str());
                continue;
            }
            BoneData bd;
            bd.index = static_cast<int>(data.bones.size());
            bd.name = name;
            if (const json* p = member(b, "parent"); p && !p->is_null()) {
                std::string pn = p->is_string() ? p->get<std::string>() : std::string();
                // Only bones already read are found, so a parent has to be listed before its
                // children. That keeps each parent index below the child's and rules out cycles. A
                // bone whose parent is not found stays as a root with parent -1.
                bd.parent = bone(pn);
                if (bd.parent < 0) warn("bone %s: unknown parent %s; it hangs from nothing", name.c_str(), pn.c_str());
            }
            bd.length = num(b, "length", 0) * scale;
            bd.x = num(b, "x", 0) * scale;
            bd.y = num(b, "y", 0) * scale;
            bd.rotation = num(b, "rotation", 0);
            bd.scaleX = num(b, "scaleX", 1);
            bd.scaleY = num(b, "scaleY", 1);
            bd.shearX = num(b, "shearX", 0);
            bd.shearY = num(b, "shearY", 0);
            std::string mode = str(b, "transform", "normal");
            if (mode == "onlyTranslation") bd.transformMode = TransformMode::OnlyTranslation;
            else if (mode == "noRotationOrReflection") bd.transformMode = TransformMode::NoRotationOrReflection;
            else if (mode == "noScale") bd.transformMode = TransformMode::NoScale;
            else if (mode == "noScaleOrReflection") bd.transformMode = TransformMode::NoScaleOrReflection;
            // Older files say it with two flags.
            bool inheritRotation = boolean(b, "inheritRotation", true), inheritScale = boolean(b, "inheritScale", true);
            // These come after the "transform" name and win over it when a flag is false. When
            // both flags are true or absent, the mode chosen above stays.
            if (!inheritRotation && !inheritScale) bd.transformMode = TransformMode::OnlyTranslation;
            else if (!inheritRotation) bd.transformMode = TransformMode::NoRotationOrReflection;
            else if (!inheritScale) bd.transformMode = TransformMode::NoScale;
            // Recorded only now, so a bone that names itself as its parent does not find itself.
            boneIndex.emplace(name, bd.index);
            data.bones.push_back(std::move(bd));
        }
        if (data.bones.empty()) {
            error = "the file has no usable bones";
            return false;
        }
        return true;
    }

    void readSlots(const json& root) {
        // A skeleton without slots is accepted. Like bones, slots are numbered by the ones kept,
        // and the draw-order code relies on that numbering as the setup order.
        const json* slots = member(root, "slots");
        if (!slots) return;
        if (!slots->is_array()) {
            warn("slots are not a list; none are read");
            return;
        }
        for (const json& s : *slots) {
            if (data.slots.size() >= kMaxSlots) {
                warn("too many slots; the rest are left out");
                break;
            }
            std::string name = str(s, "name");
            std::string boneName = str(s, "bone");
            int b = bone(boneName);
            if (name.empty() || slotIndex.count(name)) {
                warn("a slot without a name, or with a name used before, is left out");
                continue;
            }
            if (b < 0) {
                warn("slot %s: unknown bone %s; the slot is left out", name.c_str(), boneName.c_str());
                continue;
            }
            SlotData sd;
            sd.index = static_cast<int>(data.slots.size());
            sd.name = name;
            sd.bone = b;
            // A bad colour costs only a warning; the slot keeps the default colour of SlotData.
            if (const json* c = member(s, "color"); c && c->is_string() && !parseColor(c->get<std::string>(), sd.color))
                warn("slot %s: bad colour", name.c_str());
            // The dark colour is read without its alpha, and hasDarkColor is set only if the
            // string could be parsed.
            if (const json* c = member(s, "dark"); c && c->is_string()) {
                sd.hasDarkColor = parseColor(c->get<std::string>(), sd.darkColor, false);
                if (!sd.hasDarkColor) warn("slot %s: bad dark colour", name.c_str());
            }
            sd.attachmentName = str(s, "attachment");
            std::string blend = str(s, "blend", "normal");
            // The older "additive" flag is honoured too, and it wins over a "blend" that says
            // something else.
            if (blend == "additive" || boolean(s, "additive", false)) sd.blendMode = BlendMode::Additive;
            else if (blend == "multiply") sd.blendMode = BlendMode::Multiply;
            else if (blend == "screen") sd.blendMode = BlendMode::Screen;
            slotIndex.emplace(name, sd.index);
            data.slots.push_back(std::move(sd));
        }
    }

    void readIk(const json& root) {
        const json* list = member(root, "ik");
        if (!list) return;
        if (!list->is_array()) {
            warn("IK constraints are not a list; none are read");
            return;
        }
        for (const json& k : *list) {
            if (data.ikConstraints.size() >= kMaxIk) break;
            IkConstraintData d;
            d.name = str(k, "name");
            // Without an "order" the constraint takes its place among those kept so far.
            d.order = integer(k, "order", static_cast<int>(data.ikConstraints.size()));
            const json* bones = member(k, "bones");
            // A constraint moves one bone, or a parent and its child; other counts are refused.
            bool ok = bones && bones->is_array() && !bones->empty() && bones->size() <= 2;
            if (ok)
                for (const json& b : *bones) {
                    int i = b.is_string() ? bone(b.get<std::string>()) : -1;
                    if (i < 0) ok = false;
                    // An unknown bone is pushed as -1, but ok is then false, and the parent check
                    // below tests ok before it uses the indices.
                    d.bones.push_back(i);
                }
            d.target = bone(str(k, "target"));
            // With two bones the second has to be a direct child of the first, in that order.
            if (ok && d.bones.size() == 2 && data.bones[static_cast<std::size_t>(d.bones[1])].parent != d.bones[0]) ok = false;
            if (ok && d.target < 0) ok = false;
            // A bone cannot be its own target: the constraint would chase a point that it moves.
            for (int b : d.bones)
                if (b == d.target) ok = false;
            if (!ok) {
                warn("IK constraint %s names bones that cannot be used; it is left out", d.name.c_str());
                continue;
            }
            d.mix = num(k, "mix", 1);
            // The flag becomes a sign, 1 for a positive bend and -1 for the other way.
            d.bendDirection = boolean(k, "bendPositive", true) ? 1 : -1;
            data.ikConstraints.push_back(std::move(d));
        }
    }

    void readEvents(const json& root) {
        const json* events = member(root, "events");
        if (!events || !events->is_object()) return;
        // The JSON library keeps object members sorted by key, so events come out in the order of
        // their names, not as written in the file.
        for (const auto& [name, e] : events->items()) {
            EventData d;
            d.name = name;
            d.intValue = integer(e, "int", 0);
            d.floatValue = num(e, "float", 0);
            d.stringValue = str(e, "string");
            data.events.push_back(std::move(d));
        }
    }

    // ------------------------------------------------------------ attachments

    // Plain (x, y) list or the weighted form; see VertexAttachment.
    bool readVertices(const json& arr, int vertexCount, VertexAttachment& out, bool maybePlain = true) {
        // A false return can leave out partly filled, so the caller has to throw the attachment
        // away. maybePlain is false when the type already says that the list is weighted, whatever
        // its length.
        std::vector<float> v;
        if (!numbers(arr, v)) return false;
        out.vertexCount = vertexCount;
        // Four vertices with eight numbers are plain. One bone for each of them would take 4 * (1
        // + 4) = 20 numbers and go to the loop below.
        if (maybePlain && v.size() == static_cast<std::size_t>(vertexCount) * 2) {
            out.vertices.resize(v.size());
            for (std::size_t i = 0; i < v.size(); ++i) out.vertices[i] = v[i] * scale;
            return true;
        }
        const std::size_t boneCount = data.bones.size();
        std::size_t i = 0;
        for (int n = 0; n < vertexCount; ++n) {
            if (i >= v.size()) return false;
            // Each vertex is a bone count followed by that many groups of bone, x, y and weight.
            // With scale 0.5, the numbers 1, 3, 10, 20, 1 add 1 and 3 to out.bones and 5, 10, 1 to
            // out.vertices.
            float countF = v[i++];
            // The range is tested before the cast, because turning a float too large for int into
            // an int is undefined.
            if (!(countF >= 0) || countF > static_cast<float>(boneCount)) return false;
            int count = static_cast<int>(countF);
            if (static_cast<float>(count) != countF) return false;
            // Makes sure that all groups of this vertex are in the list, so the inner loop can
            // read v[i] to v[i + 3] unchecked.
            if (i + static_cast<std::size_t>(count) * 4 > v.size()) return false;
            out.bones.push_back(count);
            for (int k = 0; k < count; ++k) {
                float bi = v[i];
                // A bone index must be whole and name a bone that was kept. It is used as it
                // stands, so a bone left out earlier shifts what later indices mean.
                if (!(bi >= 0) || bi >= static_cast<float>(boneCount) || static_cast<float>(static_cast<int>(bi)) != bi)
                    return false;
                out.bones.push_back(static_cast<int>(bi));
                out.vertices.push_back(v[i + 1] * scale);
                out.vertices.push_back(v[i + 2] * scale);
                // The weight is a share, not a length, and is not scaled.
                out.vertices.push_back(v[i + 3]);
                i += 4;
            }
        }
        // Numbers left over mean that the list and the vertex count disagree, so nothing read from
        // it can be relied on.
        if (i != v.size()) return false;
        if (out.bones.empty()) out.bones.push_back(0);  // no vertices at all: still weighted
        return true;
    }

    const AtlasRegion* region(const std::string& path, const std::string& attachment) {
        // Without an atlas no region is ever found, so a skeleton read that way keeps its bones
        // and bounding boxes but no region or mesh attachments.
        const AtlasRegion* r = atlas ? atlas->findRegion(path) : nullptr;
        if (!r) warn("region %s (attachment %s) is not in the atlas; it is left out", path.c_str(), attachment.c_str());
        return r;
    }

    std::unique_ptr<Attachment> readAttachment(const std::string& key, const json& a, const std::string& slotName) {
        if (!a.is_object()) {
            warn("attachment %s of slot %s is not an object", key.c_str(), slotName.c_str());
            return nullptr;
        }
        // The skin's key, the name and the path can all differ. With key "head", name "head-happy"
        // and no path, the atlas is asked for "head-happy", while the skin still files the
        // attachment under "head".
        std::string name = str(a, "name", key);
        if (name.empty()) {
            warn("an attachment without a name in slot %s is left out", slotName.c_str());
            return nullptr;
        }
        std::string type = str(a, "type", "region");
        std::string path = str(a, "path", name);
        if (type == "region") {
            auto r = std::make_unique<RegionAttachment>(name);
            r->path = path;
            r->x = num(a, "x", 0) * scale;
            r->y = num(a, "y", 0) * scale;
            r->scaleX = num(a, "scaleX", 1);
            r->scaleY = num(a, "scaleY", 1);
            r->rotation = num(a, "rotation", 0);
            // A region without a size is taken as 32 by 32 before scaling.
            r->width = num(a, "width", 32) * scale;
            r->height = num(a, "height", 32) * scale;
            if (const json* c = member(a, "color"); c && c->is_string()) parseColor(c->get<std::string>(), r->color);
            const AtlasRegion* reg = region(path, name);
            if (!reg) return nullptr;
            // Bound last, once position, size and rotation are in place.
            r->bindRegion(*reg);
            return r;
        }
        if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
            auto m = std::make_unique<MeshAttachment>(name);
            m->path = path;
            const json* uvs = member(a, "uvs");
            const json* tris = member(a, "triangles");
            const json* verts = member(a, "vertices");
            // Two numbers make one UV pair, so six are the least a triangle needs. The vertex
            // count comes from the UVs, and both the vertices and the triangle indices are checked
            // against it below.
            bool ok = uvs && tris && verts && numbers(*uvs, m->regionUVs) && m->regionUVs.size() % 2 == 0 &&
                      m->regionUVs.size() / 2 <= kMaxVertices && m->regionUVs.size() >= 6;
            int vertexCount = ok ? static_cast<int>(m->regionUVs.size() / 2) : 0;
            // Older files name weighted meshes by type; later ones tell by the vertex count.
            ok = ok && readVertices(*verts, vertexCount, *m, type == "mesh");
            if (ok) {
                std::vector<float> t;
                ok = numbers(*tris, t) && !t.empty() && t.size() % 3 == 0;
                for (std::size_t i = 0; ok && i < t.size(); ++i) {
                    // Each index must lie below the vertex count. As that is at most 65535, the
                    // largest index is 65534 and fits the 16-bit type. A fraction is cut off.
                    if (!(t[i] >= 0) || t[i] >= static_cast<float>(vertexCount)) ok = false;
                    else m->triangles.push_back(static_cast<uint16_t>(t[i]));
                }
            }
            if (!ok) {
                warn("mesh %s of slot %s has bad vertices, UVs or triangles; it is left out", name.c_str(), slotName.c_str());
                return nullptr;
            }
            m->hullLength = integer(a, "hull", 0);
            m->width = num(a, "width", 0) * scale;
            m->height = num(a, "height", 0) * scale;
            if (const json* c = member(a, "color"); c && c->is_string()) parseColor(c->get<std::string>(), m->color);
            const AtlasRegion* reg = region(path, name);
            if (!reg) return nullptr;
            // Done after regionUVs, vertices and size have been filled in.
            m->bindRegion(*reg);
            return m;
        }
        if (type == "boundingbox") {
            auto bb = std::make_unique<BoundingBoxAttachment>(name);
            const json* verts = member(a, "vertices");
            int vertexCount = integer(a, "vertexCount", -1);
            // Without a vertex count the list is taken as plain pairs: eight numbers make four
            // vertices. A weighted box therefore needs its "vertexCount".
            if (vertexCount < 0 && verts && verts->is_array()) vertexCount = static_cast<int>(verts->size() / 2);
            if (!verts || vertexCount < 0 || static_cast<std::size_t>(vertexCount) > kMaxVertices ||
                !readVertices(*verts, vertexCount, *bb)) {
                warn("bounding box %s of slot %s has bad vertices; it is left out", name.c_str(), slotName.c_str());
                return nullptr;
            }
            return bb;
        }
        // Other attachment types are not errors; the type goes into the summary that read() logs,
        // and the caller adds nothing for the null result.
        skip(type + " attachments");
        return nullptr;
    }

    void readSkinAttachments(Skin& skin, const json& slots) {
        if (!slots.is_object()) return;
        for (const auto& [slotName, atts] : slots.items()) {
            // Attachments of an unknown slot are dropped with one warning for the whole group, not
            // one for each.
            int s = slot(slotName);
            if (s < 0) {
                warn("skin %s: unknown slot %s", skin.name().c_str(), slotName.c_str());
                continue;
            }
            if (!atts.is_object()) continue;
            for (const auto& [key, a] : atts.items()) {
                if (key.empty()) {
                    warn("skin %s: an attachment without a name in slot %s is left out", skin.name().c_str(), slotName.c_str());
                    continue;
                }
                if (auto att = readAttachment(key, a, slotName)) skin.add(s, key, std::move(att));
            }
        }
    }

    void readSkins(const json& root) {
        // Two layouts are read. In the object form the key is the skin's name and the value its
        // slots; in the list form each entry has a "name" and keeps its slots under "attachments".
        // Other kinds of value give no skins.
        const json* skins = member(root, "skins");
        if (skins && skins->is_object()) {
            for (const auto& [name, slots] : skins->items()) {
                auto skin = std::make_unique<Skin>(name);
                readSkinAttachments(*skin, slots);
                data.skins.push_back(std::move(skin));
            }
        } else if (skins && skins->is_array()) {
            for (const json& s : *skins) {
                auto skin = std::make_unique<Skin>(str(s, "name"));
                if (const json* atts = member(s, "attachments")) readSkinAttachments(*skin, *atts);
                // The list form can also tie bones and constraints to a skin. These are not
                // applied, only noted as skipped, and the attachments are kept.
                for (const char* k : {"bones", "ik", "transform", "path"})
                    if (const json* v = member(s, k); v && v->is_array() && !v->empty()) skip(std::string("skin ") + k);
                data.skins.push_back(std::move(skin));
            }
        }
        for (const auto& s : data.skins) {
            if (s->empty()) warn("skin %s is empty", s->name().c_str());
            // Each Skin is allocated by itself and owned by data.skins, so this pointer stays good
            // when the data is handed on. It must not outlive the data.
            if (s->name() == "default") data.defaultSkin = s.get();
        }
        if (!data.defaultSkin) warn("there is no default skin");
        for (const SlotData& sd : data.slots) {
            if (sd.attachmentName.empty()) continue;
            // A check for the log only: the slot keeps its attachment name even when no skin has
            // it.
            bool found = data.defaultSkin && data.defaultSkin->find(sd.index, sd.attachmentName);
            for (const auto& s : data.skins) found = found || s->find(sd.index, sd.attachmentName);
            if (!found) warn("slot %s: attachment %s is in no skin", sd.name.c_str(), sd.attachmentName.c_str());
        }
    }

    // ------------------------------------------------------------ animations

    struct Key {
        // One key frame before it goes into a timeline. Seven values are the most a timeline here
        // needs: a two-colour key has four for the light colour and three for the dark. src points
        // into the parsed tree, where the curve is read later.
        float time;
        float values[7];
        const json* src;
    };

    // Keys of a curve timeline, sorted by time (stable).
    template <class F>
    std::vector<Key> keys(const json& arr, F&& values) {
        std::vector<Key> out;
        if (!arr.is_array()) return out;
        for (const json& k : arr) {
            if (!k.is_object()) continue;
            Key key{num(k, "time", 0), {}, &k};
            // The callback fills the values and may refuse the key, as the colour timelines do for
            // a bad colour. A refused key is dropped without a warning.
            if (!values(k, key.values)) continue;
            out.push_back(key);
        }
        // Keys with equal times keep their order in the file. A key without a time counts as time
        // 0 and moves to the front.
        std::stable_sort(out.begin(), out.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        return out;
    }

    void readCurve(Curves& curves, std::size_t frame, const json& k) {
        // Sets the curve that starts at this frame. Without a "curve", or with a string other than
        // "stepped", nothing is set and the timeline's default remains.
        const json* c = member(k, "curve");
        if (!c) return;
        if (c->is_string()) {
            if (c->get<std::string>() == "stepped") curves.setStepped(frame);
        } else if (c->is_array() && c->size() >= 4) {
            float v[4];
            for (int i = 0; i < 4; ++i) v[i] = (*c)[static_cast<std::size_t>(i)].is_number() ? toFloat((*c)[static_cast<std::size_t>(i)].get<double>(), 0) : 0;
            curves.setBezier(frame, v[0], v[1], v[2], v[3]);
        } else if (c->is_number()) {
            // The form with separate members: the number itself is the first control value, and
            // c2, c3 and c4 default to 0, 1 and 1.
            curves.setBezier(frame, toFloat(c->get<double>(), 0), num(k, "c2", 0), num(k, "c3", 1), num(k, "c4", 1));
        }
    }

    template <class T>
    std::unique_ptr<Timeline> curveTimeline(std::unique_ptr<T> t, const std::vector<Key>& ks) {
        // The timeline must have been made for exactly ks.size() frames, as each index is set
        // once.
        for (std::size_t i = 0; i < ks.size(); ++i) {
            t->setFrame(i, ks[i].time, ks[i].values);
            // A curve runs from its own frame to the next, so the last key has none to set: three
            // keys give two curves.
            if (i + 1 < ks.size()) readCurve(t->curves(), i, *ks[i].src);
        }
        return t;
    }

    void readBoneTimelines(const json& bones, std::vector<std::unique_ptr<Timeline>>& out) {
        if (!bones.is_object()) return;
        for (const auto& [boneName, tls] : bones.items()) {
            int b = bone(boneName);
            if (b < 0) {
                warn("animation keys unknown bone %s", boneName.c_str());
                continue;
            }
            if (!tls.is_object()) continue;
            for (const auto& [kind, arr] : tls.items()) {
                if (kind == "rotate") {
                    auto ks = keys(arr, [&](const json& k, float* v) {
                        // The angle stands under "angle" or, failing that, "value"; "angle" wins
                        // if both are there.
                        v[0] = member(k, "angle") ? num(k, "angle", 0) : num(k, "value", 0);
                        return true;
                    });
                    if (!ks.empty()) out.push_back(curveTimeline(std::make_unique<RotateTimeline>(ks.size(), b), ks));
                } else if (kind == "translate" || kind == "scale" || kind == "shear") {
                    // A missing axis must mean no change, which is 1 for scale and 0 for translate
                    // and shear. Only translation is a length and takes the load scale: x 10 at
                    // scale 0.5 becomes 5.
                    float def = kind == "scale" ? 1.0f : 0.0f;
                    float mul = kind == "translate" ? scale : 1.0f;
                    auto ks = keys(arr, [&](const json& k, float* v) {
                        v[0] = num(k, "x", def) * mul;
                        v[1] = num(k, "y", def) * mul;
                        return true;
                    });
                    auto vk = kind == "translate" ? BoneVectorTimeline::Kind::Translate
                              : kind == "scale"   ? BoneVectorTimeline::Kind::Scale
                                                  : BoneVectorTimeline::Kind::Shear;
                    if (!ks.empty()) out.push_back(curveTimeline(std::make_unique<BoneVectorTimeline>(ks.size(), b, vk), ks));
                } else {
                    skip("bone " + kind + " timelines");
                }
            }
        }
    }

    void readSlotTimelines(const json& slots, std::vector<std::unique_ptr<Timeline>>& out) {
        if (!slots.is_object()) return;
        for (const auto& [slotName, tls] : slots.items()) {
            int s = slot(slotName);
            if (s < 0) {
                warn("animation keys unknown slot %s", slotName.c_str());
                continue;
            }
            if (!tls.is_object()) continue;
            for (const auto& [kind, arr] : tls.items()) {
                if (kind == "attachment") {
                    if (!arr.is_array()) continue;
                    // Attachment keys carry a name and no curve, so they are sorted here and do
                    // not go through keys().
                    std::vector<std::pair<float, const json*>> ks;
                    for (const json& k : arr)
                        if (k.is_object()) ks.emplace_back(num(k, "time", 0), &k);
                    std::stable_sort(ks.begin(), ks.end(), [](auto& a, auto& b) { return a.first < b.first; });
                    if (ks.empty()) continue;
                    auto t = std::make_unique<AttachmentTimeline>(s);
                    for (auto& [time, k] : ks) {
                        const json* n = member(*k, "name");
                        // A key with a null or missing name is kept, with has false, so it stays
                        // distinct from a key whose name is an empty string.
                        bool has = n && n->is_string();
                        t->addFrame(time, has ? n->get<std::string>() : std::string(), has);
                    }
                    out.push_back(std::move(t));
                } else if (kind == "color") {
                    auto ks = keys(arr, [&](const json& k, float* v) {
                        Color4F c;
                        // A missing colour leaves the default of Color4F, but a string that cannot
                        // be parsed drops the whole key.
                        if (const json* cs = member(k, "color"); cs && cs->is_string() && !parseColor(cs->get<std::string>(), c))
                            return false;
                        v[0] = c.r; v[1] = c.g; v[2] = c.b; v[3] = c.a;
                        return true;
                    });
                    if (!ks.empty()) out.push_back(curveTimeline(std::make_unique<ColorTimeline>(ks.size(), s, false), ks));
                } else if (kind == "twoColor") {
                    auto ks = keys(arr, [&](const json& k, float* v) {
                        // Black stands in when a key has no dark colour. Its alpha is never passed
                        // on, as only three dark values are stored.
                        Color4F light, dark{0, 0, 0, 1};
                        if (const json* cs = member(k, "light"); cs && cs->is_string() && !parseColor(cs->get<std::string>(), light))
                            return false;
                        if (const json* cs = member(k, "dark"); cs && cs->is_string() && !parseColor(cs->get<std::string>(), dark, false))
                            return false;
                        v[0] = light.r; v[1] = light.g; v[2] = light.b; v[3] = light.a;
                        v[4] = dark.r; v[5] = dark.g; v[6] = dark.b;
                        return true;
                    });
                    if (!ks.empty()) out.push_back(curveTimeline(std::make_unique<ColorTimeline>(ks.size(), s, true), ks));
                } else {
                    skip("slot " + kind + " timelines");
                }
            }
        }
    }

    // Offsets move slots from the setup order; every slot ends up once.
    bool drawOrderOf(const json& offsets, std::vector<int>& order) {
        // Works in slot indices: order[p] is the slot drawn at place p, and -1 marks a place not
        // yet taken. With four slots and an offset of 2 for slot 0, the result is 1, 2, 0, 3. On
        // false, order is left half filled and must not be used.
        const std::size_t n = data.slots.size();
        order.assign(n, -1);
        std::vector<int> unchanged;
        unchanged.reserve(n);
        std::size_t original = 0;
        for (const json& o : offsets) {
            int s = slot(str(o, "slot"));
            // The offsets have to list their slots in rising setup order, each at most once,
            // because original only moves forward. Slots passed over on the way to s are gathered
            // as unchanged.
            if (s < 0 || static_cast<std::size_t>(s) < original) return false;
            while (original != static_cast<std::size_t>(s)) unchanged.push_back(static_cast<int>(original++));
            long target = static_cast<long>(original) + integer(o, "offset", 0);
            // Refuses a place outside the list and a place already given to another slot;
            // otherwise one slot would vanish and another place stay empty.
            if (target < 0 || target >= static_cast<long>(n) || order[static_cast<std::size_t>(target)] != -1) return false;
            order[static_cast<std::size_t>(target)] = static_cast<int>(original++);
        }
        while (original < n) unchanged.push_back(static_cast<int>(original++));
        // The remaining slots fill the free places from the back, which keeps their order among
        // themselves. In the example, 3 goes to place 3, then 2 to place 1 and 1 to place 0.
        for (std::size_t i = n; i-- > 0;) {
            if (order[i] != -1) continue;
            if (unchanged.empty()) return false;
            order[i] = unchanged.back();
            unchanged.pop_back();
        }
        return unchanged.empty();
    }

    void readDrawOrder(const json& arr, std::vector<std::unique_ptr<Timeline>>& out) {
        if (!arr.is_array()) return;
        std::vector<std::pair<float, std::vector<int>>> ks;
        for (const json& k : arr) {
            if (!k.is_object()) continue;
            std::vector<int> order;
            // A key without an "offsets" list is kept with an empty order, so it still marks a
            // moment in the timeline.
            if (const json* offs = member(k, "offsets"); offs && offs->is_array()) {
                if (!drawOrderOf(*offs, order)) {
                    warn("a draw-order key has offsets out of range; it is left out");
                    continue;
                }
            }
            ks.emplace_back(num(k, "time", 0), std::move(order));
        }
        std::stable_sort(ks.begin(), ks.end(), [](auto& a, auto& b) { return a.first < b.first; });
        if (ks.empty()) return;
        auto t = std::make_unique<DrawOrderTimeline>();
        for (auto& [time, order] : ks) t->addFrame(time, std::move(order));
        out.push_back(std::move(t));
    }

    std::unique_ptr<EventTimeline> readEventKeys(const json& arr) {
        if (!arr.is_array()) return nullptr;
        auto t = std::make_unique<EventTimeline>();
        for (const json& k : arr) {
            std::string name = str(k, "name");
            // The pointer goes into data.events, so all events must have been read before: a later
            // push_back could move them and leave it dangling.
            const EventData* d = data.findEvent(name);
            if (!d) {
                warn("an event key names unknown event %s", name.c_str());
                continue;
            }
            Event e;
            e.data = d;
            e.time = num(k, "time", 0);
            // What the key does not give is taken from the event's own definition, value by value.
            e.intValue = integer(k, "int", d->intValue);
            e.floatValue = num(k, "float", d->floatValue);
            e.stringValue = str(k, "string", d->stringValue);
            t->addEvent(std::move(e));
        }
        // Null also stands for a list in which no key was usable, so the animation gets no empty
        // event timeline.
        if (t->events().empty()) return nullptr;
        return t;
    }

    void readDeform(const json& skins, std::vector<std::unique_ptr<Timeline>>& out) {
        if (!skins.is_object()) return;
        for (const auto& [skinName, slots] : skins.items()) {
            const Skin* skin = data.findSkin(skinName);
            if (!skin || !slots.is_object()) {
                warn("deform keys name unknown skin %s", skinName.c_str());
                continue;
            }
            for (const auto& [slotName, atts] : slots.items()) {
                int s = slot(slotName);
                if (s < 0 || !atts.is_object()) {
                    warn("deform keys name unknown slot %s", slotName.c_str());
                    continue;
                }
                for (const auto& [attName, arr] : atts.items()) {
                    const Attachment* a = skin->find(s, attName);
                    // Region attachments have no vertices to deform. The other types that
                    // readAttachment makes, meshes and bounding boxes, are VertexAttachments,
                    // which is what makes the cast valid.
                    const auto* va = a && a->type() != AttachmentType::Region ? static_cast<const VertexAttachment*>(a) : nullptr;
                    if (!va || !arr.is_array()) {
                        warn("deform keys name unknown mesh %s", attName.c_str());
                        continue;
                    }
                    readDeformKeys(s, *va, arr, out);
                }
            }
        }
    }

    void readDeformKeys(int slot, const VertexAttachment& va, const json& arr, std::vector<std::unique_ptr<Timeline>>& out) {
        // Every key is widened to n values, since a file may give only the part that changes. One
        // bad key drops the whole timeline, not just itself.
        const std::size_t n = va.deformLength();
        struct DKey {
            float time;
            std::vector<float> v;
            const json* src;
        };
        std::vector<DKey> ks;
        for (const json& k : arr) {
            if (!k.is_object()) continue;
            // Starts from zeros, so a key without "vertices" means no deformation and values
            // outside the given range stay put.
            DKey key{num(k, "time", 0), std::vector<float>(n, 0.0f), &k};
            if (const json* verts = member(k, "vertices")) {
                std::vector<float> v;
                int offset = integer(k, "offset", 0);
                // With n at 8, an offset of 4 and six numbers would end at 10 and is refused; an
                // offset of 2 and three numbers fills places 2 to 4. The test has to pass before
                // the copy below, which checks nothing.
                if (!numbers(*verts, v, scale) || offset < 0 || static_cast<std::size_t>(offset) + v.size() > n) {
                    warn("a deform key of %s is out of range; the timeline is left out", va.name().c_str());
                    return;
                }
                std::copy(v.begin(), v.end(), key.v.begin() + offset);
            }
            // The file stores differences from the setup pose. For plain vertices the setup
            // position is added, so a setup x of 10 and a difference of 3 are kept as 13. Weighted
            // keys stay as differences.
            if (!va.weighted())
                for (std::size_t i = 0; i < n; ++i) key.v[i] += va.vertices[i];
            ks.push_back(std::move(key));
        }
        std::stable_sort(ks.begin(), ks.end(), [](const DKey& a, const DKey& b) { return a.time < b.time; });
        if (ks.empty()) return;
        // The timeline keeps the address of the attachment, which the skin owns, so the skin's
        // attachment must not be replaced or freed while the animation is in use.
        auto t = std::make_unique<DeformTimeline>(slot, &va);
        for (auto& k : ks) t->addFrame(k.time, std::move(k.v));
        // Called once all frames are in and before the curves are set.
        t->finish();
        // Only k.v was moved out above; src still points into the tree, which read() keeps until
        // all animations are done.
        for (std::size_t i = 0; i + 1 < ks.size(); ++i) readCurve(t->curves(), i, *ks[i].src);
        out.push_back(std::move(t));
    }

    void readIkTimelines(const json& ik, std::vector<std::unique_ptr<Timeline>>& out) {
        if (!ik.is_object()) return;
        for (const auto& [name, arr] : ik.items()) {
            int c = data.findIkConstraint(name);
            if (c < 0) {
                warn("animation keys unknown IK constraint %s", name.c_str());
                continue;
            }
            auto ks = keys(arr, [&](const json& k, float* v) {
                v[0] = num(k, "mix", 1);
                // The bend direction travels as 1 or -1 among the float values, with the same
                // default as in the constraint itself.
                v[1] = boolean(k, "bendPositive", true) ? 1.0f : -1.0f;
                return true;
            });
            if (!ks.empty()) out.push_back(curveTimeline(std::make_unique<IkTimeline>(ks.size(), c), ks));
        }
    }

    void readAnimations(const json& root) {
        const json* anims = member(root, "animations");
        if (!anims || !anims->is_object()) return;
        for (const auto& [name, a] : anims->items()) {
            if (!a.is_object()) continue;
            std::vector<std::unique_ptr<Timeline>> tls;
            std::unique_ptr<EventTimeline> events;
            for (const auto& [kind, v] : a.items()) {
                // Some parts go by two names, and both are accepted. What is not known here is
                // noted as skipped and the rest of the animation is still read.
                if (kind == "bones") readBoneTimelines(v, tls);
                else if (kind == "slots") readSlotTimelines(v, tls);
                else if (kind == "drawOrder" || kind == "draworder") readDrawOrder(v, tls);
                else if (kind == "events") events = readEventKeys(v);
                else if (kind == "deform" || kind == "ffd") readDeform(v, tls);
                else if (kind == "ik") readIkTimelines(v, tls);
                else skip(kind + " timelines");
            }
            float duration = 0;
            // The file gives no length, so an animation lasts as long as its longest timeline,
            // events included. With timelines ending at 1.2 and 0.8 and a last event at 1.5, that
            // is 1.5. An animation with nothing in it is still added, with length 0.
            for (const auto& t : tls) duration = std::max(duration, t->duration());
            if (events) duration = std::max(duration, events->duration());
            data.animations.push_back(std::make_unique<Animation>(name, std::move(tls), std::move(events), duration));
        }
    }
};

}  // namespace

// On failure gives null and puts the reason in error, which may be null. The atlas may be null
// too. Exceptions from parsing and from the passes are caught here, so a caller only has to test
// the result.
std::unique_ptr<SkeletonData> SkeletonJson::read(std::string_view text, const Atlas* atlas, float scale,
                                                 const std::string& name, std::string* error) {
    std::string reason;
    auto fail = [&](std::string why) -> std::unique_ptr<SkeletonData> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!std::isfinite(scale)) scale = 1;
    // Refused before parsing: the whole tree is built before anything else
    // could bound it.
    if (text.size() > kMaxSkeletonFileBytes)
        return fail("larger than " + std::to_string(kMaxSkeletonFileBytes) + " bytes");
    try {
        // The parser calls this as it goes, so throwing stops it at the first level past the limit
        // instead of after the tree is complete. The exception ends in the catch below and its
        // text becomes the reason.
        json::parser_callback_t depthLimit = [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth) throw std::length_error("nested deeper than " + std::to_string(kMaxDepth));
            return true;
        };
        json root = json::parse(text.begin(), text.end(), depthLimit, true, false);
        if (!root.is_object()) return fail("the file is not a JSON object");
        auto data = std::make_unique<SkeletonData>();
        data->name = name;
        // The Reader refers to *data, not to the unique_ptr, so data must stay owned here until
        // the passes are done.
        Reader r{atlas, scale, name, *data, {}, 0, {}, {}};
        if (const json* h = member(root, "skeleton")) {
            data->version = str(*h, "spine");
            data->hash = str(*h, "hash");
            data->width = num(*h, "width", 0) * scale;
            data->height = num(*h, "height", 0) * scale;
        }
        log("Spine: %s exported by version %s", name.c_str(), data->version.empty() ? "(unknown)" : data->version.c_str());
        if (!data->version.empty()) {
            int major = 0;
            bool digits = data->version[0] >= '0' && data->version[0] <= '9';
            // atoi stops at the first character that is not a digit, so "3.8.99" gives 3. Versions
            // outside 2 and 3 are only logged and reading goes on.
            if (digits) major = std::atoi(data->version.c_str());
            if (!digits || major < 2 || major > 3)
                log("Spine: %s: version %s is not one this runtime was made for; reading what it can", name.c_str(),
                    data->version.c_str());
        }
        // The one pass that can fail the read: slots, IK constraints, weighted vertices and bone
        // timelines all refer to bones.
        if (!r.readBones(root, reason)) return fail(reason);
        r.readSlots(root);
        r.readIk(root);
        // These constraints are noted only when the list has something in it, so an empty list
        // causes no message.
        for (const char* k : {"transform", "path", "physics"})
            if (const json* v = member(root, k); v && v->is_array() && !v->empty()) r.skip(std::string(k) + " constraints");
        // Needs the slots for its keys and the bones for weighted vertices, and must be done
        // before the animations, whose deform keys look up attachments in the skins.
        r.readSkins(root);
        r.readEvents(root);
        r.readAnimations(root);
        if (!r.skipped.empty()) {
            std::string list;
            for (const std::string& s : r.skipped) list += (list.empty() ? "" : ", ") + s;
            log("Spine: %s: skipped what this runtime does not read: %s", name.c_str(), list.c_str());
        }
        // Only the part above the limit is reported, as the first 32 problems have been logged one
        // by one.
        if (r.warnings > kMaxWarnings)
            log("Spine: %s: %d more problems not listed", name.c_str(), r.warnings - kMaxWarnings);
        return data;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

}  // namespace engine::skeleton
