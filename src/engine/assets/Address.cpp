#include "engine/assets/Address.h"

namespace Engine {

std::optional<Address> Address::Parse(std::string_view address) {
    const size_t first = address.find('/');
    if (first == std::string_view::npos) return std::nullopt;
    const size_t last = address.rfind('/');
    Address a{std::string(address.substr(0, first)), std::string(address.substr(last + 1))};
    // A label is one folder of the asset root, never a way out of it.
    if (a.label.empty() || a.name.empty() || a.label == "." || a.label == "..") return std::nullopt;
    return a;
}

}  // namespace Engine
