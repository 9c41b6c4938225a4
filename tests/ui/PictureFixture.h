#pragma once

// The UI drawn with the real window and GL renderer, for a person to look at (the pictures go to
// ui-pictures/ in the working folder) and for coarse checks on the pixels. Skipped without a
// display: run under xvfb-run (ctest does, through tests/visual/run_visual.sh).

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "UIFixture.h"
#include "engine/assets/ImageData.h"
#include "engine/core/Files.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/ui/CanvasRenderer.h"

class PictureFixture : public UIFixture {
protected:
    // Room for every supported screen shape (phone, long phone, pad).
    static constexpr int kWindowWidth = 1536, kWindowHeight = 2400;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        std::string error;
        Engine::Window::Options options;
        options.screenWidth = kWindowWidth;
        options.screenHeight = kWindowHeight;
        options.vsync = false;
        window = Engine::Window::Open(options, &error);
        if (!window) GTEST_SKIP() << error;
        renderer = Engine::GLRenderer::Create(&error);
        ASSERT_TRUE(renderer) << error;
        UIFixture::SetUp();
        Fit(1080, 2340);
    }
    // Lays the UI out for a screen of this size; Draw draws at it.
    void Fit(int width, int height) {
        _width = width;
        _height = height;
        ui->UICanvas()->SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
        ui->Fitter().Init(ui->GetNode());
    }
    // Draws the scene as it is now and reads the pixels back.
    Engine::ImageData Frame() {
        Engine::CanvasRenderer canvasRenderer;
        Engine::DrawList list;
        canvasRenderer.Build(runtime.GetScene(), list);
        renderer->Render(list, _width, _height, Engine::Color{0.1f, 0.1f, 0.1f, 1});
        Engine::ImageData frame;
        EXPECT_TRUE(renderer->ReadPixels(frame));
        return frame;
    }
    // The same, also written to ui-pictures/`file`.
    Engine::ImageData Draw(const std::string& file) {
        Engine::ImageData frame = Frame();
        const std::filesystem::path out = std::filesystem::current_path() / "ui-pictures";
        Engine::Files::EnsureDirectory(out);
        Engine::ImageData::SavePng(frame, (out / file).string());
        return frame;
    }

    std::unique_ptr<Engine::Window> window;
    std::unique_ptr<Engine::GLRenderer> renderer;
    int _width = 1080, _height = 2340;
};
