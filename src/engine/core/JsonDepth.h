#pragma once

#include <string_view>

namespace Engine {

// How deeply arrays and objects nest in JSON text, found by a quick scan that builds nothing
// (brackets inside strings do not count). Code that walks a parsed tree recurses once per
// level, so text from outside is measured against a cap before it is parsed. Text that is not
// JSON still gets a number; the parser then reports what is wrong with it.
int JsonNestingDepth(std::string_view text);

}  // namespace Engine
