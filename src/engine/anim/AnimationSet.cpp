/*
 * Turns a JSON document into a set of clips, triggers and a default clip, or into a list of
 * faults. Load looks up the asset and hands it to FromAsset, which returns a cached set or calls
 * Parse. Parse sends each clip through a Parser that records faults under their JSON path and
 * carries on where it can, so one run can report several. Names that point at clips are checked
 * only once the clips have been read. One fault is enough for Parse to return null.
 */
#include "engine/anim/AnimationSet.h"

#include <cmath>
#include <mutex>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/assets/JsonAsset.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

using Json = nlohmann::ordered_json;

// Reads the pieces of a document into clips. Methods returning bool report their own fault before
// returning false, so a caller just stops and must not report it again. The error list is held by
// reference and has to outlive the parser.
class Parser {
public:
    Parser(std::string file, std::vector<AssetError>& errors) : _file(std::move(file)), _errors(errors) {}

    bool Failed() const { return _failed; }
    // Only records the fault; the caller still has to leave by itself. It returns void so that
    // void methods can write `return Fail(...)`.
    void Fail(const std::string& path, const std::string& message) {
        _failed = true;
        _errors.push_back(AssetError{_file, path, message});
    }
    // Reports keys that are not in `known`: a typo would otherwise be dropped without a word.
    void OnlyKeys(const Json& object, const std::string& path, std::initializer_list<const char*> known) {
        // An unknown key fails the document but does not stop the caller, so the known keys of the
        // same object still get checked.
        for (const auto& [key, _] : object.items()) {
            bool ok = false;
            for (const char* k : known) ok = ok || key == k;
            if (!ok) Fail(path + "/" + key, "unknown key \"" + key + "\"");
        }
    }
    bool Number(const Json& v, const std::string& path, float& out) {
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            Fail(path, "expected a number");
            return false;
        }
        out = v.get<float>();
        return true;
    }
    // On a negative time `out` has already been overwritten, so callers must drop it when this
    // returns false.
    bool Time(const Json& v, const std::string& path, float& out) {
        if (!Number(v, path, out)) return false;
        if (out < 0) {
            Fail(path, "expected a time of 0 or more seconds");
            return false;
        }
        return true;
    }
    // Fills only the first `count` slots of `out`; the rest keep what they held, which lets
    // callers add defaults afterwards. It stops at the first bad element, whose index is added to
    // the path, and the slots before it are then already written.
    bool Floats(const Json& v, const std::string& path, size_t minCount, size_t maxCount, std::array<float, 4>& out, size_t& count) {
        if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
            Fail(path, "expected a list of " + std::to_string(minCount) +
                           (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers");
            return false;
        }
        count = v.size();
        for (size_t i = 0; i < count; ++i)
            if (!Number(v[i], path + "/" + std::to_string(i), out[i])) return false;
        return true;
    }

    // The property decides which JSON shape is accepted and how it lands in the components. `out`
    // is expected to be fresh, since components that the JSON leaves out are mostly not written
    // here.
    bool Value(AnimatedProperty property, const Json& v, const std::string& path, PropertyValue& out) {
        size_t n = 0;
        auto& f = out.v;
        switch (property) {
            case AnimatedProperty::Rotation:
            case AnimatedProperty::Alpha: return Number(v, path, f[0]);
            case AnimatedProperty::Active:
                if (!v.is_boolean()) {
                    Fail(path, "expected true or false");
                    return false;
                }
                f[0] = v.get<bool>() ? 1.0f : 0.0f;
                return true;
            case AnimatedProperty::Sprite:
                if (!v.is_string()) {
                    Fail(path, "expected a sprite name");
                    return false;
                }
                out.sprite = v.get<std::string>();
                return true;
            case AnimatedProperty::Scale:
                if (v.is_number()) {
                    if (!Number(v, path, f[0])) return false;
                    // A single number scales all axes alike: 1.5 becomes (1.5, 1.5, 1.5).
                    f[1] = f[2] = f[0];
                    return true;
                }
                if (!Floats(v, path, 2, 3, f, n)) return false;
                // With two numbers z must become 1, because the zero it starts with would flatten
                // the node. A position with two numbers simply keeps z at 0.
                if (n == 2) f[2] = 1;
                return true;
            case AnimatedProperty::Position: return Floats(v, path, 2, 3, f, n);
            case AnimatedProperty::AnchoredPosition:
            case AnimatedProperty::Size: return Floats(v, path, 2, 2, f, n);
            case AnimatedProperty::Color:
                if (v.is_string()) return HexColor(v.get<std::string>(), path, f);
                if (!Floats(v, path, 3, 4, f, n)) return false;
                // A colour without alpha is opaque; the zero left in the slot would make it
                // invisible.
                if (n == 3) f[3] = 1;
                return true;
        }
        // Each enumerator returns above, so this is reached only by a value outside the enum.
        return false;
    }

    // Accepts six or eight hex digits after the '#'. The shape test comes first because std::stoi
    // would throw on a pair without hex digits and would quietly stop early at a bad second one.
    bool HexColor(const std::string& s, const std::string& path, std::array<float, 4>& f) {
        const bool shape = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                           s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shape) {
            Fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\" or [r, g, b, a]");
            return false;
        }
        f[3] = 1;
        // Each pair of digits becomes one component: "#FF8000" gives 255/255 = 1, 128/255 = about
        // 0.502 and 0, with alpha left at 1. In the longer form a fourth pair overwrites that
        // alpha.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) f[i] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
        return true;
    }

    // One number applies to all four components. A list may be shorter than four, and the
    // components it omits keep a tangent of 0, which is flat.
    bool Tangent(const Json& v, const std::string& path, std::array<float, 4>& out) {
        if (v.is_number()) {
            float t = 0;
            if (!Number(v, path, t)) return false;
            out = {t, t, t, t};
            return true;
        }
        size_t n = 0;
        return Floats(v, path, 1, 4, out, n);
    }

    // Appends to `keys` only when the whole key is valid. Track depends on this: it compares
    // counts to learn whether a key failed.
    void Key(AnimatedProperty property, const Json& k, const std::string& path, std::vector<Keyframe>& keys) {
        if (!k.is_object()) return Fail(path, "expected a key {\"time\", \"value\"}");
        OnlyKeys(k, path, {"time", "value", "ease", "in", "out"});
        Keyframe key;
        if (!k.contains("time")) return Fail(path + "/time", "a key needs a time");
        if (!k.contains("value")) return Fail(path + "/value", "a key needs a value");
        if (!Time(k["time"], path + "/time", key.time)) return;
        if (!Value(property, k["value"], path + "/value", key.value)) return;
        if (k.contains("ease")) {
            const Json& e = k["ease"];
            const std::string name = e.is_string() ? e.get<std::string>() : std::string();
            // "Step" and "Curve" choose a different blend, so they are matched before the named
            // eases. A named ease only sets `ease`, as KeyBlend::Ease is already the default;
            // without "ease" the key is linear.
            if (name == "Step") {
                key.blend = KeyBlend::Step;
            } else if (name == "Curve") {
                key.blend = KeyBlend::Curve;
            } else if (auto ease = ParseEase(name)) {
                key.ease = *ease;
            } else {
                return Fail(path + "/ease", "expected an ease name (\"OutBack\", ...), \"Step\" or \"Curve\"");
            }
        }
        // Tangents are read whatever this key's own blend is, because a Curve segment starting at
        // the previous key uses this key's in tangent.
        if (k.contains("in") && !Tangent(k["in"], path + "/in", key.inTangent)) return;
        if (k.contains("out") && !Tangent(k["out"], path + "/out", key.outTangent)) return;
        keys.push_back(std::move(key));
    }

    // A missing path and a path of the wrong type both give an empty string, but the second also
    // records a fault, so that result never reaches a finished set.
    std::string NodePath(const Json& t, const std::string& path) {
        if (!t.contains("path")) return {};
        if (!t["path"].is_string()) {
            Fail(path + "/path", "expected a node path relative to the animated node (\"\" is the node itself)");
            return {};
        }
        return t["path"].get<std::string>();
    }

    std::string Atlas(const Json& t, const std::string& path) {
        if (!t.contains("atlas")) return {};
        if (!t["atlas"].is_string()) {
            Fail(path + "/atlas", "expected the address of a sprite atlas");
            return {};
        }
        return t["atlas"].get<std::string>();
    }

    // Adds one track to the clip, or none if something in it is wrong. Keys may be authored in any
    // order, since the AnimationTrack constructor sorts them.
    void Track(const Json& t, const std::string& path, AnimationClip& clip) {
        if (!t.is_object()) return Fail(path, "expected a track {\"path\", \"property\", \"keys\"}");
        OnlyKeys(t, path, {"path", "property", "keys", "atlas"});
        const std::string nodePath = NodePath(t, path);
        const std::string atlas = Atlas(t, path);
        if (!t.contains("property") || !t["property"].is_string()) return Fail(path + "/property", "expected a property name");
        const auto property = ParseAnimatedProperty(t["property"].get<std::string>());
        if (!property)
            return Fail(path + "/property", "unknown property \"" + t["property"].get<std::string>() +
                                                "\" (position, anchoredPosition, scale, rotation, alpha, color, size, active, sprite)");
        if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
            return Fail(path + "/keys", "expected a list of one or more keys");
        std::vector<Keyframe> keys;
        for (size_t i = 0; i < t["keys"].size(); ++i) Key(*property, t["keys"][i], path + "/keys/" + std::to_string(i), keys);
        // The loop reads on past a bad key so that the others are checked as well. If two of three
        // keys were read, the counts differ and the incomplete track is left out.
        if (keys.size() == t["keys"].size()) clip.tracks.emplace_back(nodePath, *property, std::move(keys), atlas);
    }

    // A frame sequence: sprites shown one after another at a frame rate, as a sprite track.
    void Frames(const Json& f, const std::string& path, AnimationClip& clip) {
        if (!f.is_object()) return Fail(path, "expected {\"sprites\": [...], \"fps\": n}");
        OnlyKeys(f, path, {"path", "atlas", "sprites", "fps"});
        const std::string nodePath = NodePath(f, path);
        const std::string atlas = Atlas(f, path);
        float fps = 0;
        if (!f.contains("fps") || !Number(f["fps"], path + "/fps", fps)) {
            // Number has already reported a rate of the wrong type, so only the missing one is
            // reported here.
            if (!f.contains("fps")) Fail(path + "/fps", "a frame sequence needs a frame rate");
            return;
        }
        if (fps <= 0) return Fail(path + "/fps", "expected a frame rate above 0");
        if (!f.contains("sprites") || !f["sprites"].is_array() || f["sprites"].empty())
            return Fail(path + "/sprites", "expected a list of one or more sprite names");
        std::vector<Keyframe> keys;
        for (size_t i = 0; i < f["sprites"].size(); ++i) {
            const Json& s = f["sprites"][i];
            if (!s.is_string()) return Fail(path + "/sprites/" + std::to_string(i), "expected a sprite name");
            Keyframe k;
            // Sprite i appears at i / fps: at 10 fps three sprites start at 0, 0.1 and 0.2 s. The
            // check for a rate above 0 has to come before this division.
            k.time = static_cast<float>(i) / fps;
            k.value.sprite = s.get<std::string>();
            k.blend = KeyBlend::Step;
            keys.push_back(std::move(k));
        }
        // The last sprite needs its own display time, so three sprites at 10 fps last 0.3 s
        // although the last key is at 0.2 s. The count must be read before `keys` is moved away.
        const float frameLength = static_cast<float>(keys.size()) / fps;
        clip.tracks.emplace_back(nodePath, AnimatedProperty::Sprite, std::move(keys), atlas);
        // Clip uses this as the lower bound when it works out a length from the content.
        clip.length = std::max(clip.length, frameLength);
    }

    // The time is required but the name is not: an event without one is kept with an empty name.
    void Event(const Json& e, const std::string& path, AnimationClip& clip) {
        if (!e.is_object()) return Fail(path, "expected an event {\"time\", \"name\"}");
        OnlyKeys(e, path, {"time", "name"});
        AnimationEventKey key;
        if (!e.contains("time")) return Fail(path + "/time", "an event needs a time");
        if (!Time(e["time"], path + "/time", key.time)) return;
        if (e.contains("name")) {
            if (!e["name"].is_string()) return Fail(path + "/name", "expected a string (it may be empty)");
            key.name = e["name"].get<std::string>();
        }
        clip.events.push_back(std::move(key));
    }

    // Most faults here do not end the method, so several parts of a clip can be reported together.
    // Frames and events have to be read before the length is settled, because both take part in
    // it.
    void Clip(const std::string& name, const Json& c, const std::string& path, AnimationClip& clip) {
        clip.name = name;
        if (!c.is_object()) return Fail(path, "expected a clip object");
        OnlyKeys(c, path, {"length", "loop", "next", "tracks", "frames", "events"});
        if (c.contains("loop")) {
            if (!c["loop"].is_boolean()) Fail(path + "/loop", "expected true or false");
            else clip.loop = c["loop"].get<bool>();
        }
        if (c.contains("next")) {
            if (!c["next"].is_string()) Fail(path + "/next", "expected a clip name");
            else clip.next = c["next"].get<std::string>();
        }
        if (c.contains("tracks")) {
            if (!c["tracks"].is_array()) Fail(path + "/tracks", "expected a list of tracks");
            else
                for (size_t i = 0; i < c["tracks"].size(); ++i) Track(c["tracks"][i], path + "/tracks/" + std::to_string(i), clip);
        }
        if (c.contains("frames")) Frames(c["frames"], path + "/frames", clip);
        if (c.contains("events")) {
            if (!c["events"].is_array()) Fail(path + "/events", "expected a list of events");
            else
                for (size_t i = 0; i < c["events"].size(); ++i) Event(c["events"][i], path + "/events/" + std::to_string(i), clip);
        }
        // Events may be authored in any order. The stable sort keeps those with equal times in
        // their authored order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEventKey& a, const AnimationEventKey& b) { return a.time < b.time; });
        // Without an explicit length the clip lasts until its latest content: frames ending at 0.3
        // s, a last key at 0.5 s and an event at 0.4 s give 0.5 s.
        float end = clip.length;
        for (const auto& t : clip.tracks) end = std::max(end, t.EndTime());
        for (const auto& e : clip.events) end = std::max(end, e.time);
        if (c.contains("length")) {
            float length = 0;
            if (!Time(c["length"], path + "/length", length)) return;
            // An authored length may cut tracks short, but not events, since an event past the end
            // would lie outside the clip. Each such event gets its own fault, with a small
            // tolerance for float rounding.
            for (size_t i = 0; i < clip.events.size(); ++i)
                if (clip.events[i].time > length + 1e-6f)
                    Fail(path + "/length", "the clip is shorter than its event at " + std::to_string(clip.events[i].time) + " s");
            clip.length = length;
        } else {
            clip.length = end;
        }
        // A loop of zero length has no time to repeat over. This happens, for example, when the
        // only content is a key at time 0 and no length is given.
        if (clip.loop && clip.length <= 0) Fail(path + "/loop", "a looping clip needs a length above 0");
    }

private:
    std::string _file;
    std::vector<AssetError>& _errors;
    // Kept apart from the error list, because the caller may pass in a list that already holds
    // faults from elsewhere.
    bool _failed = false;
};

}  // namespace

std::shared_ptr<const AnimationSet> AnimationSet::Parse(const Json& doc, const std::string& file, std::vector<AssetError>& errors) {
    Parser p(file, errors);
    if (!doc.is_object()) {
        p.Fail("", "expected an object with \"clips\"");
        return nullptr;
    }
    p.OnlyKeys(doc, "", {"clips", "triggers", "default"});
    auto set = std::make_shared<AnimationSet>();
    set->_file = file;
    if (!doc.contains("clips") || !doc["clips"].is_object()) {
        p.Fail("/clips", "expected an object of clips by name");
        return nullptr;
    }
    for (const auto& [name, clip] : doc["clips"].items()) {
        if (name.empty()) p.Fail("/clips", "a clip needs a name");
        // The entry is created before the clip is read, so even a faulty clip counts as existing
        // in the checks below and does not cause further faults about a missing name.
        p.Clip(name, clip, "/clips/" + name, set->_clips[name]);
    }
    // Runs after all clips are in the map, so a clip may be followed by one that comes later in
    // the document, or by itself.
    for (const auto& [name, clip] : set->_clips)
        if (!clip.next.empty() && !set->_clips.contains(clip.next))
            p.Fail("/clips/" + name + "/next", "no clip \"" + clip.next + "\"");
    if (doc.contains("triggers")) {
        if (!doc["triggers"].is_object()) {
            p.Fail("/triggers", "expected an object of trigger names to clip names");
        } else {
            for (const auto& [trigger, clip] : doc["triggers"].items()) {
                // The type test must stay first: get<std::string>() throws on a JSON value that is
                // not a string.
                if (!clip.is_string() || !set->_clips.contains(clip.get<std::string>()))
                    p.Fail("/triggers/" + trigger, "expected the name of a clip of this file");
                else
                    set->_triggers[trigger] = clip.get<std::string>();
            }
        }
    }
    if (doc.contains("default")) {
        if (!doc["default"].is_string() || !set->_clips.contains(doc["default"].get<std::string>()))
            p.Fail("/default", "expected the name of a clip of this file");
        else
            set->_default = doc["default"].get<std::string>();
    }
    // The set may be partly filled at this point; dropping it means that callers get a complete
    // set or nothing.
    if (p.Failed()) return nullptr;
    return set;
}

// A null asset gives null without adding an error. A failed parse is not cached, so asking again
// parses again and reports the faults again.
std::shared_ptr<const AnimationSet> AnimationSet::FromAsset(const std::shared_ptr<const JsonAsset>& asset,
                                                            std::vector<AssetError>& errors) {
    if (!asset) return nullptr;
    static std::mutex mutex;
    static std::map<const JsonAsset*, std::pair<std::weak_ptr<const JsonAsset>, std::shared_ptr<const AnimationSet>>> cache;
    // Held during the parse as well, so threads asking for the same asset at once wait and then
    // share one set.
    std::lock_guard lock(mutex);
    auto it = cache.find(asset.get());
    // The key is a bare address, which a later asset may reuse. Comparing the locked weak pointer
    // proves that the entry belongs to this very asset.
    if (it != cache.end() && it->second.first.lock() == asset) return it->second.second;
    // Drops sets whose asset is gone; users still holding such a set keep it alive. `it` may be
    // invalid after this.
    std::erase_if(cache, [](const auto& e) { return e.second.first.expired(); });
    auto set = Parse(asset->Data(), asset->File(), errors);
    if (set) cache[asset.get()] = {asset, set};
    return set;
}

// Faults are logged when the parse happens; a set that comes from the cache adds none.
std::shared_ptr<const AnimationSet> AnimationSet::Load(const std::string& address) {
    auto asset = Assets::Instance().Find<JsonAsset>(address);
    if (!asset) {
        Log::Error("Animation: no loaded JSON asset \"" + address + "\"");
        return nullptr;
    }
    std::vector<AssetError> errors;
    auto set = FromAsset(asset, errors);
    for (const auto& e : errors) Log::Error("Animation: " + e.Text());
    return set;
}

// The pointer leads into this set's map, so the caller must keep the set alive while using it.
const AnimationClip* AnimationSet::FindClip(const std::string& name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : &it->second;
}

const AnimationClip* AnimationSet::ClipForTrigger(const std::string& trigger) const {
    auto it = _triggers.find(trigger);
    // Parse stores only triggers whose clip exists, so in a parsed set null means that the trigger
    // itself is unknown.
    return it == _triggers.end() ? nullptr : FindClip(it->second);
}

}  // namespace Engine
