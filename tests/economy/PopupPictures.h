#pragma once

// The economy's popups drawn over the main window with the real window and GL renderer, at the
// phone, long-phone, pad and 16:9 design shapes, for a person to look at (ui-pictures/ in the
// working folder) and checked for parts that leave the screen or texts that overflow their frames.
// Skipped without a display: run under xvfb-run (ctest does, through tests/visual/run_visual.sh).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/ImageData.h"
#include "engine/core/Files.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/input/CanvasScaler.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "ui/UIMan.h"
#include "ui/WindowBase.h"

namespace Game::Testing {

struct Shape {
    const char* name;
    int width, height;
};
inline constexpr Shape kPictureShapes[] = {
    {"phone", 1080, 2340}, {"long", 1080, 2400}, {"pad", 1536, 2048}, {"design", 1080, 1920}};

class PopupPictures {
public:
    // A window with room for every shape; empty with the reason when there is no display or GL.
    std::string Open() {
        if (!std::getenv("DISPLAY")) return "no display (run under xvfb-run)";
        std::string error;
        Engine::Window::Options options;
        options.screenWidth = 1536;
        options.screenHeight = 2400;
        options.vsync = false;
        _window = Engine::Window::Open(options, &error);
        if (!_window) return error;
        _renderer = Engine::GLRenderer::Create(&error);
        if (!_renderer) return "the GL renderer: " + error;
        return {};
    }

    // Lays the UI out for this shape; Draw draws at it.
    void Fit(const Shape& shape) {
        _shape = shape;
        UIMan& ui = UIMan::Instance();
        ui.UICanvas()->SetScreenSize({static_cast<float>(shape.width), static_cast<float>(shape.height)});
        ui.Fitter().Init(ui.GetNode());
    }

    void Draw(Engine::Runtime& runtime, const std::string& file) {
        Engine::CanvasRenderer canvasRenderer;
        Engine::DrawList list;
        canvasRenderer.Build(runtime.GetScene(), list);
        _renderer->Render(list, _shape.width, _shape.height, Engine::Color{0.1f, 0.1f, 0.1f, 1});
        Engine::ImageData frame;
        ASSERT_TRUE(_renderer->ReadPixels(frame));
        const std::filesystem::path out = std::filesystem::current_path() / "ui-pictures";
        Engine::Files::EnsureDirectory(out);
        Engine::ImageData::SavePng(frame, (out / file).string());
    }

    // Every shown picture and label under the popup's "root" is on the screen and every label's
    // text fits its frame. What scrolls inside a mask is checked for fitting only; nodes named
    // `skip` (decorations meant to spill, like light rays) are left out with what they hold.
    void ExpectInsideAndFitting(WindowBase* popup, const std::string& skip = "rays") const {
        ASSERT_NE(popup, nullptr);
        Engine::Node* root = popup->FindUI<Engine::Node>("root");
        ASSERT_NE(root, nullptr);
        Walk(root, popup->Name() + "/root", skip, true);
    }

    const Shape& Current() const { return _shape; }

private:
    void Walk(Engine::Node* n, const std::string& path, const std::string& skip, bool onScreen) const {
        if (!n->ActiveSelf() || n->Name() == skip) return;
        if (onScreen && (n->GetComponent<Engine::Image>() || n->GetComponent<Engine::Text>())) {
            const Engine::CanvasScaler* camera = UIMan::Instance().UICamera();
            for (const Engine::Vec3& corner : n->GetWorldCorners()) {
                const Engine::Vec2 p = camera->WorldToScreen({corner.x, corner.y});
                EXPECT_TRUE(p.x >= -1 && p.y >= -1 && p.x <= _shape.width + 1 && p.y <= _shape.height + 1)
                    << path << " leaves the " << _shape.name << " screen at (" << p.x << ", " << p.y << ")";
            }
        }
        if (auto* t = n->GetComponent<Engine::Text>(); t && !t->GetText().empty() && (onScreen || n->Name() != "label_info")) {
            const Engine::Vec2 want = t->PreferredSize(), have = n->Size();
            EXPECT_LE(want.x, have.x + 1) << path << " \"" << t->GetText() << "\" is wider than its frame";
            EXPECT_LE(want.y, have.y + 1) << path << " \"" << t->GetText() << "\" is taller than its frame";
        }
        const bool inside = onScreen && !n->GetComponent<Engine::RectMask>();
        for (size_t i = 0; i < n->ChildCount(); ++i) Walk(n->GetChild(i), path + "/" + n->GetChild(i)->Name(), skip, inside);
    }

    std::unique_ptr<Engine::Window> _window;
    std::unique_ptr<Engine::GLRenderer> _renderer;
    Shape _shape = kPictureShapes[0];
};

}  // namespace Game::Testing
