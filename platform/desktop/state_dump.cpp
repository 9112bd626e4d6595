/*
 * Gathers the running game's state into one JSON object and turns it into text or a file.
 * writeStateDump drives the chain: stateDump reads the director, settings, recorders and log,
 * calling nodeTree to walk the scene depth first and globalsJson for the game's globals, and
 * dumpText then serialises the result. Floats and doubles from nodes and globals pass through
 * small helpers that keep them short and turn non-finite ones into null. A missing scene or
 * recorder leaves null or an empty list, so the top-level keys stay the same.
 */
#include "state_dump.h"

#include <charconv>
#include <cmath>

#include "engine/audio/recording_audio.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/host/recording_host.h"
#include "engine/render/image.h"
#include "engine/scene/label.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/store/settings.h"
#include "gallery.h"
#include "shell/Globals.h"

using nlohmann::json;

namespace desktop {
namespace {

// A float as the shortest decimal that reads back as it (0.1f dumps as 0.1,
// not 0.100000001).
json tidy(float f) {
    // JSON has no NaN or infinity, so null stands in for them.
    if (!std::isfinite(f)) return nullptr;
    // The shortest form of a float takes far fewer than 32 characters, so the error code of
    // to_chars goes unread.
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}

// Whole values become JSON integers: 3.0 dumps as 3, while 2.5 stays as it is. The 9.0e15 bound
// lies just under 2^53, so the cast to int64_t is exact and cannot overflow.
json number(double d) {
    if (!std::isfinite(d)) return nullptr;
    if (d == std::floor(d) && std::fabs(d) < 9.0e15) return static_cast<int64_t>(d);
    return d;
}

// Entries row by row into nested arrays of `shape`.
json shaped(const std::vector<double>& values, const std::vector<int>& shape, std::size_t dim,
            std::size_t& at) {
    // `at` is shared by reference through the recursion, so each row continues where the last one
    // ended: shape {2, 3} over six values gives [[v0, v1, v2], [v3, v4, v5]]. The caller must pass
    // a non-empty shape whose product equals values.size(), because values[at++] is unchecked.
    json out = json::array();
    for (int i = 0; i < shape[dim]; ++i) {
        if (dim + 1 < shape.size())
            out.push_back(shaped(values, shape, dim + 1, at));
        else
            out.push_back(number(values[at++]));
    }
    return out;
}

json globalValue(const GlobalValue& g) {
    // Without a shape, one value dumps as a bare number and any other count as a flat array, []
    // when there are none.
    if (g.shape.empty()) {
        if (g.values.size() == 1) return number(g.values[0]);
        json flat = json::array();
        for (double v : g.values) flat.push_back(number(v));
        return flat;
    }
    std::size_t total = 1;
    // A zero or negative extent makes the total 0; casting a negative one directly would give a
    // huge size.
    for (int n : g.shape) total *= n > 0 ? static_cast<std::size_t>(n) : 0;
    // Shape and data must agree before shaped() may index. Shape {2, 3} with five values gives 6
    // against 5, so the five are listed flat.
    if (total != g.values.size()) {
        json flat = json::array();
        for (double v : g.values) flat.push_back(number(v));
        return flat;
    }
    std::size_t at = 0;
    return shaped(g.values, g.shape, 0, at);
}

// What a skeleton shows: the slots it draws (alpha above 0 and an
// attachment) and, per track, the current animation and the queue behind it.
void addSkeleton(json& j, const engine::SkeletonAnimation& node) {
    json slots = json::array();
    for (const engine::skeleton::Slot& slot : node.getSkeleton().slots())
        if (slot.color.a > 0 && slot.attachment()) slots.push_back(slot.name());
    j["slots"] = std::move(slots);
    json tracks = json::array();
    const engine::skeleton::AnimationState& state = node.getState();
    for (int i = 0; i < state.trackCount(); ++i) {
        const engine::skeleton::TrackEntry* entry = state.getCurrent(i);
        // Tracks without an animation are left out, so a position in the list need not match the
        // track index; "track" carries it.
        if (!entry || !entry->getAnimation()) continue;
        json queued = json::array();
        for (const engine::skeleton::TrackEntry* next = entry->getNext(); next; next = next->getNext())
            if (next->getAnimation()) queued.push_back(next->getAnimationName());
        tracks.push_back({{"track", i},
                          {"animation", entry->getAnimationName()},
                          {"loop", entry->getLoop()},
                          {"queued", std::move(queued)}});
    }
    j["tracks"] = std::move(tracks);
}

}  // namespace

// `node` must not be null; stateDump checks the scene before calling.
json nodeTree(const engine::Node* node) {
    json j;
    j["class"] = node->className();
    j["tag"] = node->getTag();
    j["z"] = node->getZOrder();
    j["x"] = tidy(node->getPositionX());
    j["y"] = tidy(node->getPositionY());
    j["scaleX"] = tidy(node->getScaleX());
    j["scaleY"] = tidy(node->getScaleY());
    j["rotation"] = tidy(node->getRotation());
    j["opacity"] = node->getOpacity();
    j["visible"] = node->isVisible();
    j["actions"] = node->getNumberOfRunningActions();
    // The first matching type wins, and other nodes get none of these extra keys.
    if (auto* label = dynamic_cast<const engine::Label*>(node))
        j["text"] = label->getString();
    else if (auto* sprite = dynamic_cast<const engine::Sprite*>(node))
        j["image"] = sprite->getFileName();
    else if (auto* skeleton = dynamic_cast<const engine::SkeletonAnimation*>(node))
        addSkeleton(j, *skeleton);
    json children = json::array();
    for (const engine::Node* c : node->getChildren()) children.push_back(nodeTree(c));
    j["children"] = std::move(children);
    return j;
}

// Starts as an object so that no globals dumps as {} rather than null. Should a name repeat, the
// last value stays.
json globalsJson() {
    json out = json::object();
    for (const GlobalValue& g : listGlobals()) out[g.name] = globalValue(g);
    return out;
}

json stateDump() {
    auto* director = engine::Director::getInstance();
    json d;
    d["time"] = director->getTime();
    d["frame"] = director->getFrame();
    engine::Scene* scene = director->getRunningScene();
    // Both branches are wrapped in json because the conditional operator needs a common type.
    d["scene"] = scene ? json(scene->className()) : json(nullptr);
    json layers = json::array();
    if (scene)
        for (const engine::Node* c : scene->getChildren()) layers.push_back(c->className());
    d["layers"] = std::move(layers);
    d["tree"] = scene ? nodeTree(scene) : json(nullptr);
    d["globals"] = globalsJson();

    json settings = json::object();
    for (const auto& [key, value] : engine::Settings::getInstance()->entries()) settings[key] = value;
    d["settings"] = std::move(settings);

    json analytics = json::array();
    json host = json::array();
    if (auto* rec = engine::host::recording()) {
        for (const auto& call : rec->calls()) {
            host.push_back({{"call", call.name}, {"args", call.args}});
            // A sendScreen call appears in both lists: whole in host, and by its first argument
            // alone in analytics.
            if (call.name == "sendScreen" && !call.args.empty()) analytics.push_back(call.args[0]);
        }
    }
    d["analytics"] = std::move(analytics);
    d["host"] = std::move(host);

    json sounds = json::array();
    if (auto* rec = engine::Audio::recorder())
        for (const auto& c : rec->calls()) {
            json call = {{"t", c.t}, {"op", c.op}, {"file", c.file}, {"id", c.id}};
            // Only a looping effect says so: it plays on until its id is stopped.
            if (c.loop && c.op == "playEffect") call["loop"] = true;
            sounds.push_back(std::move(call));
        }
    d["sounds"] = std::move(sounds);

    d["log"] = engine::logbook::lines();
    d["log_dropped"] = engine::logbook::dropped();
    d["pictures"] = listPictures();
    return d;
}

std::string dumpText(const json& dump) {
    // Indents by two spaces and leaves valid non-ASCII text unescaped. Without the replace
    // handler, dump() would throw on invalid UTF-8.
    return dump.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool writeStateDump(const std::string& path) {
    // The text is complete before the file is touched, so the log line for a failed write comes
    // too late to be in this dump.
    const std::string text = dumpText(stateDump());
    if (!engine::writeFileAtomically(path, text.data(), text.size())) {
        engine::log("dump: cannot write '%s'", path.c_str());
        return false;
    }
    return true;
}

}  // namespace desktop
