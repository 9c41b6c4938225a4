#include "engine/platform/App.h"

#include <chrono>
#include <csignal>
#include <thread>

#include "engine/assets/ImageData.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/debug/DebugConsole.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/input/CanvasScaler.h"
#include "engine/input/Input.h"

namespace Engine {
namespace {
volatile std::sig_atomic_t g_interrupted = 0;
const Color kClearColour{0.08f, 0.09f, 0.14f, 1};
}  // namespace

void App::Interrupt() { g_interrupted = 1; }

App::App(Options options) : _options(std::move(options)) {}

App::~App() {
    // The GL objects go while the context still exists.
#if defined(PLUMORY_DEBUG_BUILD)
    if (_window) DebugConsole::Instance().DetachWindow();
#endif
    _glRenderer.reset();
    _window.reset();
}

bool App::Start(std::string* error) {
    if (_options.headless) {
        _nullRenderer = std::make_unique<NullRenderer>();
        _renderer = _nullRenderer.get();
    } else {
        Window::Options w;
        w.screenWidth = _options.screenWidth;
        w.screenHeight = _options.screenHeight;
        _window = Window::Open(w, error);
        if (!_window) return false;
        // Mouse and fingers enter the input system the way scripted touches do.
        _window->SetPointerSink([](int id, PointerPhase phase, Vec2 screen) {
            const PointerAction action = phase == PointerPhase::Down ? PointerAction::Down
                                         : phase == PointerPhase::Move ? PointerAction::Move
                                         : phase == PointerPhase::Up   ? PointerAction::Up
                                                                       : PointerAction::Cancel;
            Input::FeedTouch(id, action, screen);
        });
        _glRenderer = GLRenderer::Create(error);
        if (!_glRenderer) return false;
        _renderer = _glRenderer.get();
#if defined(PLUMORY_DEBUG_BUILD)
        // The debug console draws over the game in this window once the entry has started it.
        Window* window = _window.get();
        DebugConsole::Instance().AttachWindow(window->Handle(), _options.screenWidth, _options.screenHeight,
                                              [window](float wx, float wy) { return window->WindowToScreen(wx, wy); });
#endif
        // Sound with the window; headless runs keep the null device that records what played.
        AudioDevice::Install(AudioDevice::OpenDefault());
    }
    CanvasScaler::SetCurrentScreen({static_cast<float>(_options.screenWidth), static_cast<float>(_options.screenHeight)});
    // Every canvas follows the screen's size before anything reads it this frame.
    _runtime.AddHook(FramePhase::Input, [this] {
        const Vec2 screen{static_cast<float>(_options.screenWidth), static_cast<float>(_options.screenHeight)};
        Scene& scene = _runtime.GetScene();
        for (size_t i = 0; i < scene.RootCount(); ++i)
            if (auto* canvas = scene.GetRoot(i)->GetComponent<CanvasScaler>(); canvas && canvas->ScreenSize() != screen)
                canvas->SetScreenSize(screen);
    });
    _runtime.AddHook(FramePhase::Render, [this] { RenderFrame(); });
    return true;
}

void App::RenderFrame() {
    _canvasRenderer.Build(_runtime.GetScene(), _drawList);
    _renderer->Render(_drawList, _options.screenWidth, _options.screenHeight, kClearColour);
#if defined(PLUMORY_DEBUG_BUILD)
    // Over the game's frame, into the same target, so screenshots show it too.
    if (_glRenderer) DebugConsole::Instance().Draw();
#endif
}

bool App::TakeScreenshot() {
    ImageData frame;
    if (!_renderer->ReadPixels(frame)) {
        Log::Error("Screenshot: the " + std::string(_renderer->Name()) + " renderer has no pixels");
        return false;
    }
    std::string error;
    if (!ImageData::SavePng(frame, _options.screenshot->string(), &error)) {
        Log::Error("Screenshot: " + error);
        return false;
    }
    Log::Info("Screenshot written to " + _options.screenshot->string());
    return true;
}

int App::Run() {
    const int64_t frames = _options.frames.value_or(_options.screenshot ? 1 : -1);
    constexpr double kStep = Time::kFixedDeltaTime;
    auto last = std::chrono::steady_clock::now();
    int64_t done = 0;
    bool screenshotFailed = false;
    while ((frames < 0 || done < frames) && !g_interrupted && !_runtime.QuitRequested()) {
        if (_window && !_window->PollEvents()) break;
        if (_options.headless) {
            _runtime.Frame(kStep);
        } else {
            const auto now = std::chrono::steady_clock::now();
            _runtime.Frame(std::min(std::chrono::duration<double>(now - last).count(), 0.25));
            last = now;
        }
        ++done;
        if (_options.screenshot && done == frames) screenshotFailed = !TakeScreenshot();
        if (_window && _glRenderer) {
            _window->Present(*_glRenderer);
            // Without vsync (a virtual display) the loop would spin: hold it to 60 frames a second.
            const auto next = last + std::chrono::microseconds(16000);
            if (std::chrono::steady_clock::now() < next) std::this_thread::sleep_until(next);
        }
    }
    if (_runtime.QuitRequested()) return _runtime.ExitCode();
    return screenshotFailed ? 1 : 0;
}

}  // namespace Engine
