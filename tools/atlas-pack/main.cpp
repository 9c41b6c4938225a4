// atlas-pack: draws SVG sources into one atlas page and its frame data, or draws a contact
// sheet of built atlases.
//
//   atlas-pack pack --name NAME --out DIR (FILE.svg | FOLDER)...
//       writes DIR/NAME.atlas.json and its page DIR/NAME.rgba.zst; a folder stands for its *.svg files
//   atlas-pack sheet --out FILE.png ATLAS.atlas.json...
//
// Exits 1 with a message naming the file at fault; 2 on a wrong command line.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "AtlasPage.h"
#include "ContactSheet.h"
#include "SvgSprite.h"
#include "ToolFiles.h"
#include "engine/assets/PagePixels.h"

namespace fs = std::filesystem;

namespace {

int Usage(const std::string& why) {
    std::cerr << "atlas-pack: " << why << "\n"
              << "usage: atlas-pack pack --name NAME --out DIR (FILE.svg | FOLDER)...\n"
              << "       atlas-pack sheet --out FILE.png ATLAS.atlas.json...\n";
    return 2;
}

bool ValidAtlasName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Folders expand to their *.svg files in name order, so the sprite set never depends on the
// order in which the file system lists them.
bool Sources(const std::vector<std::string>& inputs, std::vector<fs::path>& out) {
    for (const auto& input : inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> found;
            for (const auto& entry : fs::directory_iterator(input, ec))
                if (entry.is_regular_file() && entry.path().extension() == ".svg") found.push_back(entry.path());
            if (ec) {
                std::cerr << "atlas-pack: " << input << ": cannot list: " << ec.message() << "\n";
                return false;
            }
            std::sort(found.begin(), found.end());
            out.insert(out.end(), found.begin(), found.end());
        } else {
            out.emplace_back(input);
        }
    }
    return true;
}

int Pack(const std::string& name, const fs::path& outDir, const std::vector<std::string>& inputs) {
    std::vector<fs::path> files;
    if (!Sources(inputs, files)) return 1;
    std::vector<Tools::SvgSprite> sprites;
    int failures = 0;
    for (const auto& file : files) {
        std::string error;
        auto sprite = Tools::SvgSprite::Rasterize(file, error);
        if (!sprite) {
            std::cerr << "atlas-pack: " << error << "\n";
            ++failures;
            continue;
        }
        sprites.push_back(std::move(*sprite));
    }
    if (failures) return 1;
    std::string error;
    auto page = Tools::AtlasPage::Pack(std::move(sprites), error);
    if (!page) {
        std::cerr << "atlas-pack: atlas " << name << ": " << error << "\n";
        return 1;
    }
    const std::string pageFile = name + std::string(Engine::PagePixels::kExtension);
    const std::string pageBytes = page->EncodePage();
    if (pageBytes.empty()) {
        std::cerr << "atlas-pack: atlas " << name << ": cannot compress the page\n";
        return 1;
    }
    // The page first: an atlas file never names a page that is not there yet.
    if (!Tools::WriteOutput(outDir / pageFile, pageBytes, error) ||
        !Tools::WriteOutput(outDir / (name + ".atlas.json"), page->FrameJson(pageFile), error)) {
        std::cerr << "atlas-pack: " << (outDir / name).string() << ": cannot write: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage("no command");
    const std::string command = argv[1];
    std::string name, out;
    std::vector<std::string> inputs;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--name" || arg == "--out") && i + 1 < argc) {
            (arg == "--name" ? name : out) = argv[++i];
        } else if (arg.starts_with("--")) {
            return Usage("unknown option " + arg);
        } else {
            inputs.push_back(arg);
        }
    }
    if (out.empty()) return Usage("--out is required");
    if (inputs.empty()) return Usage("no inputs");
    if (command == "pack") {
        if (!ValidAtlasName(name)) return Usage("--name takes an atlas name of a-z, 0-9 and _");
        return Pack(name, out, inputs);
    }
    if (command == "sheet") {
        std::vector<fs::path> atlases(inputs.begin(), inputs.end());
        std::string error;
        if (!Tools::ContactSheet::Render(atlases, out, error)) {
            std::cerr << "atlas-pack: " << error << "\n";
            return 1;
        }
        return 0;
    }
    return Usage("unknown command " + command);
}
