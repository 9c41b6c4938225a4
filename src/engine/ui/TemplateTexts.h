#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/text/TextEngine.h"

namespace Engine {

// The texts a template's labels are authored with, read from its file without making the
// template, so that their glyphs can be rasterized before the screen is shown
// (TextEngine::Prepare). A label whose text holds a digit shows numbers: all ten digits are
// added at its size. Labels with no text (filled in by code) give nothing.
class TemplateTexts {
public:
    struct Source {
        std::filesystem::path file;
        // The node whose labels count, as a path of child names below the root ("" the root).
        std::string under;
        // The scales the node is shown at, each giving the labels' glyphs at that scale: a
        // window that scales in from nothing draws at every quarter step on its way.
        std::vector<float> scales{1.0f};
    };

    // The sources in order. A template whose root holds a canvas lays its labels out at that
    // canvas's scale on `screen`; one without (a window shown under an earlier template's
    // canvas) takes the last canvas met before it. A file that cannot be read or is no template
    // gives nothing and a line in `problems`.
    static std::vector<WarmText> Read(const std::vector<Source>& sources, Vec2 screen,
                                      std::vector<std::string>* problems = nullptr);
};

}  // namespace Engine
