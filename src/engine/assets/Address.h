#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// An asset address: "label/folders.../name". The label is the text before the first "/", the
// name the text after the last "/"; folders in between only group assets.
struct Address {
    std::string label;
    std::string name;

    // Nothing when the text has no "/" or an empty label or name.
    static std::optional<Address> Parse(std::string_view address);
    std::string ToString() const { return label + "/" + name; }
};

}  // namespace Engine
