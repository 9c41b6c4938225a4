#pragma once

#include <concepts>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Engine {
class TemplateAsset;
}

namespace GKIT::UI {

// A binder variable a view cannot work without: its name, and the registered type of the
// component it must give (empty: a node).
struct NeededBinding {
    std::string name;
    std::string component;
};

// A node a view finds by its path below the view's node, and a component it must carry (empty:
// any node).
struct NeededPath {
    std::string path;
    std::string component;
};

// What a view looks up in its template: variables of the root's binder, and nodes by path.
struct ViewNeeds {
    std::string view;  // the class, for messages
    std::vector<NeededBinding> bindings;
    std::vector<NeededPath> paths;
};

// The faults of a template for a view with these needs, each with the file and the JSON path:
// a needed variable that is missing, named twice, or holds something other than what the view
// reads, and a needed node that is missing, shares its name with a sibling (the view would take
// the first), or lacks its component. The game runs this when it makes the view from the
// template, the asset checker over every template the game makes views from.
std::vector<Engine::AssetError> CheckViewNeeds(const Engine::TemplateAsset& t, const ViewNeeds& needs);

// Whether a view type declares its needs: `static const ViewNeeds& Needs();`.
template <class T>
concept DeclaresNeeds = requires {
    { T::Needs() } -> std::convertible_to<const ViewNeeds&>;
};

}  // namespace GKIT::UI
