#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/ImageData.h"
#include "engine/core/Math.h"

namespace Engine {

// A picture cut from a page: a rectangle in pixels (origin at the page's top-left) and a pivot
// as a fraction of the rectangle.
struct Sprite {
    std::string name;
    std::shared_ptr<const ImageData> page;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    // Nine-slice borders in pixels: the corners keep their size when the sprite is stretched.
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
        bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
    } border;
    // Every pixel drawing the sprite can sample is fully opaque: its rectangle and the ring of
    // pixels round it that smooth filtering reaches. Such a picture drawn in an opaque colour
    // covers what lies under it, so it is drawn without blending (the same pixels, less work).
    bool opaque = false;
    // The same for the nine-slice centre alone, the ring round it lying in the borders.
    bool opaqueCentre = false;

    // A sprite of a whole picture, pivot at its centre (downloaded pictures).
    static std::shared_ptr<const Sprite> WholeImage(std::shared_ptr<const ImageData> image, std::string name = {});
};

// A sprite atlas: JSON frame data ("name.atlas.json") naming its PNG page.
class SpriteAtlas final : public Asset {
public:
    // Reads the frame data and checks every frame against the decoded page. Nothing on faults,
    // which go to `errors` with the file and JSON path.
    static std::shared_ptr<SpriteAtlas> Parse(const nlohmann::json& document, std::shared_ptr<const ImageData> page,
                                              std::string name, std::string label, std::string file,
                                              std::string pageFile, std::vector<AssetError>& errors);

    // The sprite of that name; null when the atlas has none.
    std::shared_ptr<const Sprite> GetSprite(const std::string& name) const;
    size_t SpriteCount() const { return _sprites.size(); }
    const std::shared_ptr<const ImageData>& Page() const { return _page; }
    const std::string& PageFile() const { return _pageFile; }

private:
    using Asset::Asset;
    std::shared_ptr<const ImageData> _page;
    std::string _pageFile;
    std::map<std::string, std::shared_ptr<const Sprite>> _sprites;
};

}  // namespace Engine
