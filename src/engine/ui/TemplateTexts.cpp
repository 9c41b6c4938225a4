/*
 * Walks the parsed JSON of template files and collects the texts of their labels with the font
 * size, markup, outline and pixel scale their glyphs need, building no node or component. Read
 * takes the sources in turn, works out the canvas scale, has Find locate the starting node and the
 * product of the scales above it, and lets AddTexts recurse from there, multiplying scales down
 * the tree. The canvas scale is carried from one source to the next, so their order matters. A
 * source that cannot be used is reported and skipped, and the others still count.
 */
#include "engine/ui/TemplateTexts.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"
#include "engine/input/CanvasScaler.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

using nlohmann::json;

// Bounds the recursion of AddTexts, which calls itself once per generation of nodes; Read checks
// the raw bytes against it before parsing. Each generation nests both an array and an object.
constexpr int kMaxDepth = 256;

// A string member; empty when absent or not a string.
std::string StringOf(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The type is tested before get, which would throw on a string or an object.
float Number(const json& object, const char* key, float fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<float>() : fallback;
}

// The larger of a node's x and y scale (`rect.scale`, [x, y] or [x, y, z]).
float NodeScale(const json& node) {
    const auto rect = node.find("rect");
    // One is the neutral factor: a node without a usable scale leaves the product of its ancestors
    // as it was.
    if (rect == node.end() || !rect->is_object()) return 1;
    const auto scale = rect->find("scale");
    if (scale == rect->end() || !scale->is_array() || scale->size() < 2 || !(*scale)[0].is_number() ||
        !(*scale)[1].is_number())
        return 1;
    // A mirrored node counts by its size, so [-2, 1] gives 2. Text::Settings likewise takes the
    // larger absolute axis.
    return std::max(std::abs((*scale)[0].get<float>()), std::abs((*scale)[1].get<float>()));
}

// The result points into `node` and is valid only while the parsed document lives.
const json* Components(const json& node) {
    const auto it = node.find("components");
    return it != node.end() && it->is_array() ? &*it : nullptr;
}

// The canvas scale of a root that holds a canvas; 0 without one.
float CanvasScale(const json& root, Vec2 screen) {
    const json* components = Components(root);
    if (!components) return 0;
    for (const json& c : *components) {
        // The first CanvasScaler decides, even when its properties are unusable and the answer is
        // 0.
        if (!c.is_object() || StringOf(c, "type") != "CanvasScaler") continue;
        const auto found = c.find("properties");
        const json properties = found != c.end() ? *found : json::object();
        if (!properties.is_object()) return 0;
        Vec2 reference = CanvasScaler::kReferenceResolution;
        if (const auto r = properties.find("referenceResolution");
            r != properties.end() && r->is_array() && r->size() == 2 && (*r)[0].is_number() && (*r)[1].is_number())
            reference = {(*r)[0].get<float>(), (*r)[1].get<float>()};
        if (reference.x <= 0 || reference.y <= 0) return 0;
        return CanvasScaler::ScaleFactor(screen, reference, std::clamp(Number(properties, "match", 0), 0.0f, 1.0f));
    }
    return 0;
}

void AddTexts(const json& node, float scale, float canvas, std::vector<WarmText>& out) {
    if (!node.is_object()) return;
    // The node's own scale enters here, so a caller passes only the product of the scales above
    // it.
    scale *= NodeScale(node);
    if (const json* components = Components(node)) {
        for (const json& c : *components) {
            if (!c.is_object() || StringOf(c, "type") != "Text") continue;
            const auto properties = c.find("properties");
            if (properties == c.end() || !properties->is_object()) continue;
            const auto text = properties->find("text");
            if (text == properties->end() || !text->is_string() || text->get_ref<const std::string&>().empty()) continue;
            WarmText warm;
            warm.text = text->get<std::string>();
            warm.settings.fontSize = Number(*properties, "fontSize", Text::kDefaultFontSize);
            // The negated comparison turns away NaN along with zero and negative sizes.
            if (!(warm.settings.fontSize > 0)) continue;
            const auto rich = properties->find("richText");
            warm.settings.richText = rich == properties->end() || !rich->is_boolean() ? Text::kDefaultRichText : rich->get<bool>();
            if (properties->contains("outline")) warm.settings.outlineColor = Color{0, 0, 0, 1};
            warm.settings.outlineWidth = Number(*properties, "outlineWidth", Text::kDefaultOutlineWidth);
            // With a canvas scale of 1.1 and a node scale of 1, PixelScale rounds 1.1 up to 1.25,
            // the same step the live label would ask for.
            warm.settings.pixelScale = canvas > 0 ? Text::PixelScale(canvas * scale) : 1;
            const bool number = warm.text.find_first_of("0123456789") != std::string::npos;
            out.push_back(warm);
            // "Level 5" gives two entries: the text itself, then the ten digits with the same
            // size, outline and pixel scale.
            if (number) {
                warm.text = "0123456789";
                warm.settings.richText = false;
                out.push_back(std::move(warm));
            }
        }
    }
    if (const auto children = node.find("children"); children != node.end() && children->is_array())
        for (const json& child : *children) AddTexts(child, scale, canvas, out);
}

// The node at a path of child names below `root`; null when there is none. `above` becomes the
// product of the scales of the nodes above it.
const json* Find(const json& root, const std::string& path, float& above) {
    const json* node = &root;
    above = 1;
    size_t begin = 0;
    while (node && begin < path.size()) {
        // The scale is taken before stepping down, so the node found is left out. For "A/B" with
        // scales of 2 on the root, 0.5 on A and 3 on B, `above` ends as 1 and AddTexts applies the
        // 3.
        above *= NodeScale(*node);
        // On the last name find gives npos, which min turns into the path's length; `begin` then
        // passes the end and the loop stops.
        const size_t end = std::min(path.find('/', begin), path.size());
        const std::string name = path.substr(begin, end - begin);
        const json* next = nullptr;
        if (const auto children = node->find("children"); children != node->end() && children->is_array())
            for (const json& child : *children)
                if (child.is_object() && StringOf(child, "name") == name) {
                    // Among children of the same name the first wins.
                    next = &child;
                    break;
                }
        node = next;
        begin = end + 1;
    }
    return node;
}

}  // namespace

std::vector<WarmText> TemplateTexts::Read(const std::vector<Source>& sources, Vec2 screen,
                                          std::vector<std::string>* problems) {
    std::vector<WarmText> texts;
    float canvas = 0;
    auto problem = [problems](const Source& source, const std::string& what) {
        if (problems) problems->push_back(source.file.string() + ": " + what);
    };
    for (const Source& source : sources) {
        std::string why;
        const auto bytes = Files::ReadAll(source.file, &why);
        if (!bytes) {
            problem(source, why.empty() ? "cannot be read" : why);
            continue;
        }
        if (JsonNestingDepth(*bytes) > kMaxDepth) {
            problem(source, "nested too deeply");
            continue;
        }
        // With exceptions off, malformed JSON gives a discarded value, which is no object and is
        // reported as "not a template".
        const json document = json::parse(*bytes, nullptr, false);
        const auto root = document.is_object() ? document.find("root") : document.end();
        if (root == document.end() || !root->is_object()) {
            problem(source, "not a template");
            continue;
        }
        // Done before the node is looked up, so a source whose `under` is missing still hands its
        // canvas scale on to later sources.
        if (const float own = CanvasScale(*root, screen); own > 0) canvas = own;
        float above = 1;
        const json* under = Find(*root, source.under, above);
        if (!under) {
            problem(source, "no node \"" + source.under + "\"");
            continue;
        }
        // Each shown scale is a full walk: scales of 0.5 and 1 add every label found twice, at its
        // own pixel scale each time.
        for (float shown : source.scales) AddTexts(*under, above * shown, canvas, texts);
    }
    return texts;
}

}  // namespace Engine
