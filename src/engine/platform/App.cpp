#include "engine/platform/App.h"

#include <chrono>
#include <malloc.h>

#include <csignal>
#include <cstdlib>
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
#if defined(__GLIBC__)
    // Large buffers (decoded pictures dropped after their upload, a glyph atlas left behind by
    // its growth) go back to the system when freed. By default the allocator raises its own
    // threshold after the first large free and keeps such memory in its heaps for good.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
#endif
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
        // The game's pictures live as long as the game: once on the GPU their pixels may go.
        _glRenderer->SetReleaseUploadedPixels(true);
        _renderer = _glRenderer.get();
        if (const char* every = std::getenv("PLUMORY_CHECK_REDRAW"); every && std::atoi(every) > 0) {
            _checkRedrawEvery = std::atoi(every);
            Log::Info("Redraw check: every " + std::to_string(_checkRedrawEvery) +
                      " drawn frames are compared with a whole redraw");
        }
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
    _presentRects = nullptr;
    _presentWhole = false;
    if (!_glRenderer) {
        _renderer->Render(_drawList, _options.screenWidth, _options.screenHeight, kClearColour);
        return;
    }
#if defined(PLUMORY_DEBUG_BUILD)
    if (DebugConsole::Instance().IsOpen()) {
        // The console draws over the whole frame at the screen's size, so screenshots show it
        // too; the frame is drawn whole offscreen and scaled into the window.
        _glRenderer->Render(_drawList, _options.screenWidth, _options.screenHeight, kClearColour);
        DebugConsole::Instance().Draw();
        _presentWhole = true;
        return;
    }
#endif
    if (_window->TakeRedrawAll()) _glRenderer->InvalidateWindow();
    int w = 0, h = 0;
    _window->DrawableSize(w, h);
    _glRenderer->SetWindowFramebuffer(_window->BackBufferTarget(w, h));
    _presentRects = &_glRenderer->RenderToWindow(_drawList, _options.screenWidth, _options.screenHeight, kClearColour,
                                                 w, h, _window->BackBufferAge());
    if (_checkRedrawEvery > 0 && !_presentRects->empty()) CheckRedraw(w, h);
}

void App::CheckRedraw(int windowWidth, int windowHeight) {
    ++_redrawsDrawn;
    if (!_glRenderer->LastWindowFrameWasFull()) ++_redrawsInPart;
    if (_redrawsDrawn % _checkRedrawEvery != 0) return;
    ImageData drawn, whole;
    if (!_glRenderer->ReadWindowPixels(windowWidth, windowHeight, drawn) ||
        !_glRenderer->RedrawWindowWhole(windowWidth, windowHeight, whole))
        return;
    ++_redrawsChecked;
    for (size_t i = 0; i < drawn.rgba.size(); ++i) {
        if (drawn.rgba[i] == whole.rgba[i]) continue;
        ++_redrawsDiffering;
        const size_t pixel = i / 4;
        size_t count = 0;
        int worst = 0;
        for (size_t j = 0; j < drawn.rgba.size(); ++j)
            if (drawn.rgba[j] != whole.rgba[j]) {
                ++count;
                worst = std::max(worst, std::abs(drawn.rgba[j] - whole.rgba[j]));
            }
        Log::Error("Redraw check: drawn frame " + std::to_string(_redrawsDrawn) + " differs from a whole redraw at (" +
                   std::to_string(pixel % windowWidth) + ", " + std::to_string(pixel / windowWidth) + "): " +
                   std::to_string(count) + " channel values, by up to " + std::to_string(worst));
        break;
    }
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
            if (_presentWhole)
                _window->Present(*_glRenderer);
            else if (_presentRects)
                _window->PresentRects(*_presentRects);
            // Without vsync (a virtual display) the loop would spin: hold it to 60 frames a second.
            const auto next = last + std::chrono::microseconds(16000);
            if (std::chrono::steady_clock::now() < next) std::this_thread::sleep_until(next);
        }
    }
    if (_checkRedrawEvery > 0)
        Log::Info("Redraw check: " + std::to_string(_redrawsDrawn) + " frames drawn (" + std::to_string(_redrawsInPart) +
                  " in part), " + std::to_string(_redrawsChecked) + " compared, " + std::to_string(_redrawsDiffering) +
                  " differ");
    if (_runtime.QuitRequested()) return _runtime.ExitCode();
    return screenshotFailed ? 1 : 0;
}

}  // namespace Engine
