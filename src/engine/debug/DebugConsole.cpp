/*
 * Draws the debug console with Dear ImGui and decides which SDL events it keeps from the game.
 * Init must run first and AttachWindow must supply a window; the ImGui context is then built by
 * the first Draw that finds the console open. HandleEvent feeds pointers to _input and keys, text
 * and wheel to ImGui, and Draw copies the pointer state from _input into ImGui. Each drawn frame
 * hands the window rectangle back to _input, so presses are tested against what was last on
 * screen. The option widgets write through DebugOptionRegistry, and the log page reads filtered
 * copies from _log.
 */
#include "engine/debug/DebugConsole.h"

#if defined(PLUMORY_DEBUG_BUILD)

#include <SDL.h>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/text/RichText.h"
#include "engine/render/text/TextEngine.h"

namespace Engine {
namespace {

// The console is laid out for the phone's 1080-pixel-wide design and scales with the screen.
constexpr float kDesignWidth = 1080, kDesignHeight = 1920;
constexpr float kFontPixels = 34;
constexpr float kImGuiFontPixels = 13;  // what ImGui's sizes are made for

ImVec4 ToImGui(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Gives the base colour handed to RichText::Parse for a line. The return after the switch covers a
// value outside the four levels.
Color LevelColour(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return {0.62f, 0.66f, 0.72f, 1};
        case LogLevel::Info: return {0.92f, 0.93f, 0.95f, 1};
        case LogLevel::Warning: return {1.0f, 0.80f, 0.30f, 1};
        case LogLevel::Error: return {1.0f, 0.40f, 0.38f, 1};
    }
    return Color::White();
}

// One line on screen: a log text with line breaks shown as blanks.
std::string OneLine(std::string text) {
    // Each log entry must fill exactly one row, because the list clipper on the log page assumes
    // rows of equal height.
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

}  // namespace

DebugConsole& DebugConsole::Instance() {
    static DebugConsole console;
    return console;
}

const char* DebugConsole::PageName(Page page) { return page == Page::Options ? "options" : "log"; }

void DebugConsole::Init() {
    // A second call returns here, so the ready message is logged once.
    if (_initialised) return;
    _initialised = true;
    _log.Attach();
    Log::Info("DebugConsole: ready (F1, the backquote key or a three-finger tap opens it)");
}

// Does nothing before Init or when the state would not change. _input has to be told as well: on
// closing it drops its captured pointer and its window rectangles, so a closed console claims no
// presses.
void DebugConsole::SetOpen(bool open) {
    if (!_initialised || open == _open) return;
    _open = open;
    _input.SetOpen(open);
    Log::Info(open ? std::string("DebugConsole: open on the ") + PageName(_page) + " page" : "DebugConsole: closed");
}

void DebugConsole::ShowPage(Page page) {
    // The request flag stays set until a tab bar is drawn, so a page chosen while the console is
    // closed is selected when it next opens.
    _page = page;
    _pageRequested = true;
}

void DebugConsole::AttachWindow(SDL_Window* window, int screenWidth, int screenHeight,
                                std::function<Vec2(float, float)> windowToScreen) {
    // The ImGui backends are bound to the old window, so they are shut down before the new one is
    // stored. Clearing _imguiFailed below gives the new window a fresh attempt.
    DetachWindow();
    _window = window;
    _screenWidth = screenWidth;
    _screenHeight = screenHeight;
    _windowToScreen = std::move(windowToScreen);
    _imguiFailed = false;
}

void DebugConsole::DetachWindow() {
    ShutdownImGui();
    _window = nullptr;
    _windowToScreen = nullptr;
}

// The mapping yields y up while the console uses y down, so y is flipped: with a screen height of
// 1920, a mapped y of 1900 becomes 20. Without a mapping the two flips cancel and the window
// coordinates come back unchanged.
Vec2 DebugConsole::ToConsole(float wx, float wy) const {
    const Vec2 screen = _windowToScreen ? _windowToScreen(wx, wy) : Vec2{wx, static_cast<float>(_screenHeight) - wy};
    return {screen.x, static_cast<float>(_screenHeight) - screen.y};
}

// Creates the ImGui context and its backends on demand and returns true once they exist. A failure
// sets _imguiFailed, which keeps Draw from retrying and logging the same error every frame; only
// AttachWindow clears it.
bool DebugConsole::EnsureImGui() {
    if (_imgui) return true;
    if (_imguiFailed || !_window) return false;
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!context) {
        Log::Error("DebugConsole: no OpenGL context to draw in");
        _imguiFailed = true;
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // The console writes no files of its own: no layout file, no log file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;

    // The smaller ratio wins, so the layout fits both ways. A 720x1280 screen gives 0.667 on both
    // axes and a font of 34 * 0.667, rounded to 23 pixels. A screen size of zero falls back to a
    // scale of 1.
    _scale = std::min(_screenWidth / kDesignWidth, _screenHeight / kDesignHeight);
    if (!(_scale > 0)) _scale = 1;
    const float fontPixels = std::round(kFontPixels * _scale);

    // The game's own face, which draws Chinese: the option names and much of the log are Chinese.
    const FontFile& face = TextEngine::Instance().Font();
    bool loaded = false;
    if (!face.path.empty()) {
        ImFontGlyphRangesBuilder glyphs;
        glyphs.AddRanges(io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
        glyphs.AddText("…·•×←→↑↓");
        // The names of options registered by now are added to the glyph set, in case they use
        // characters outside the common range. Options registered after this point add no glyphs.
        for (const DebugOption& m : Options().Members()) {
            glyphs.AddText(m.category.c_str());
            glyphs.AddText(m.displayName.c_str());
        }
        // ImGui keeps the pointer to these ranges until the font atlas is built, which happens
        // after this function returns, so the vector must be static. It is cleared first because
        // BuildRanges appends and a later window may come through here again.
        static ImVector<ImWchar> ranges;
        ranges.clear();
        glyphs.BuildRanges(&ranges);
        ImFontConfig config;
        config.FontNo = face.faceIndex;
        // No oversampling keeps the atlas texture small, which matters with thousands of Chinese
        // glyphs.
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.PixelSnapH = true;
        loaded = io.Fonts->AddFontFromFileTTF(face.path.c_str(), fontPixels, &config, ranges.Data) != nullptr;
    }
    if (!loaded) {
        Log::Warning("DebugConsole: the game's font cannot be opened; Chinese names show as '?'");
        ImFontConfig config;
        config.SizePixels = fontPixels;
        io.Fonts->AddFontDefault(&config);
    }

    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 6;
    style.FrameRounding = 4;
    style.GrabRounding = 4;
    style.ScrollbarSize = 18;
    // Scales the sizes set above along with the defaults, so those must be assigned first. For a
    // 34-pixel font the factor is 34 / 13 * 0.75, about 1.96, which takes the scrollbar from 18 to
    // about 35 pixels.
    style.ScaleAllSizes(fontPixels / kImGuiFontPixels * 0.75f);
    style.Colors[ImGuiCol_WindowBg].w = 0.94f;

    if (!ImGui_ImplSDL2_InitForOpenGL(_window, context) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        Log::Error("DebugConsole: Dear ImGui cannot start on this window");
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        _imguiFailed = true;
        return false;
    }
    _imgui = true;
    return true;
}

void DebugConsole::ShutdownImGui() {
    if (!_imgui) return;
    // The backends store their data in the ImGui context, so both go before the context is
    // destroyed.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    _imgui = false;
}

bool DebugConsole::HandleEvent(const SDL_Event& e) {
    if (!_initialised || !_window) return false;
    // True while an ImGui text field has the focus; backquote then counts as typing instead of
    // closing the console.
    const bool wantsText = _imgui && _open && ImGui::GetIO().WantTextInput;
    switch (e.type) {
        case SDL_KEYDOWN: {
            const bool f1 = e.key.keysym.scancode == SDL_SCANCODE_F1;
            // Matching the key code or the physical position lets the key work on layouts that put
            // another character there.
            const bool backquote = e.key.keysym.sym == SDLK_BACKQUOTE || e.key.keysym.scancode == SDL_SCANCODE_GRAVE;
            if (f1 || (backquote && !wantsText)) {
                // A held key sends repeats. They are swallowed without toggling, otherwise the
                // console would flicker open and shut.
                if (!e.key.repeat) Toggle();
                return true;
            }
            if (!_imgui || !_open) return false;
            ImGui_ImplSDL2_ProcessEvent(&e);
            return ImGui::GetIO().WantCaptureKeyboard;
        }
        case SDL_KEYUP:
            // Releases are passed on even when the console is closed, so a key pressed while it
            // was open does not stay held in ImGui.
            if (_imgui) ImGui_ImplSDL2_ProcessEvent(&e);
            return _open && _imgui && ImGui::GetIO().WantCaptureKeyboard;
        case SDL_TEXTINPUT:
            if (!wantsText) return false;
            ImGui_ImplSDL2_ProcessEvent(&e);
            return true;
        case SDL_MOUSEWHEEL:
            if (!_open || !_imgui || !_input.OverWindow(_input.Position())) return false;
            ImGui_ImplSDL2_ProcessEvent(&e);
            return true;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can synthesise mouse events from touches. They are skipped here and below
            // because the finger events already report the same touch, which would otherwise count
            // twice.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
            if (_input.PointerDown(DebugConsoleInput::kMousePointer, ToConsole(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                                   e.button.timestamp / 1000.0)) {
                // Remembered for Draw, since the button may be up again before the next frame.
                _pressedSinceFrame = true;
                return true;
            }
            return false;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            return _input.PointerMove(DebugConsoleInput::kMousePointer,
                                      ToConsole(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
            return _input.PointerUp(DebugConsoleInput::kMousePointer,
                                    ToConsole(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                                    e.button.timestamp / 1000.0);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(_window, &ww, &wh);
            // The same pointer numbers as the window gives the game: 0 is the mouse.
            const int id = static_cast<int>(e.tfinger.fingerId % 1000) + 1;
            // Finger coordinates are fractions of the window, so they are multiplied by its size
            // before the mapping.
            const Vec2 p = ToConsole(e.tfinger.x * ww, e.tfinger.y * wh);
            const double t = e.tfinger.timestamp / 1000.0;
            bool taken = false;
            if (e.type == SDL_FINGERDOWN) {
                taken = _input.PointerDown(id, p, t);
                if (taken) _pressedSinceFrame = true;
            } else if (e.type == SDL_FINGERMOTION) {
                taken = _input.PointerMove(id, p);
            } else {
                taken = _input.PointerUp(id, p, t);
                // The gesture completes when the last finger lifts, so the toggle is collected
                // only after PointerUp. This works with the console closed too, which is how a
                // touch opens it.
                if (_input.TakeToggle()) Toggle();
            }
            return taken;
        }
        case SDL_WINDOWEVENT:
            // The game sees these too.
            if (_imgui) ImGui_ImplSDL2_ProcessEvent(&e);
            return false;
        default: return false;
    }
}

// Builds and renders one ImGui frame. The display size and mouse fields are written after the SDL
// backend's NewFrame, which fills in its own values from the window, and before ImGui::NewFrame,
// which reads them.
void DebugConsole::Draw() {
    if (!_initialised || !_open || !_window || !EnsureImGui()) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The console lives in the game's frame, whatever size the window shows it at.
    io.DisplaySize = ImVec2(static_cast<float>(_screenWidth), static_cast<float>(_screenHeight));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui takes -FLT_MAX as no mouse at all, so nothing is hovered before the first pointer
    // arrives.
    io.MousePos = _input.HasPosition() ? ImVec2(_input.Position().x, _input.Position().y) : ImVec2(-FLT_MAX, -FLT_MAX);
    // A press and release between two frames still reaches the console as a click.
    io.MouseDown[0] = _input.Pressed() || _pressedSinceFrame;
    io.MouseDown[1] = io.MouseDown[2] = false;
    _pressedSinceFrame = false;

    ImGui::NewFrame();
    const float margin = std::round(24 * _scale);
    ImGui::SetNextWindowPos(ImVec2(margin, std::round(150 * _scale)), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(_screenWidth - 2 * margin, std::round(_screenHeight * 0.5f)), ImGuiCond_FirstUseEver);
    bool open = true;
    std::vector<DebugConsoleInput::Rect> rects;
    // Begin returns false when the window is collapsed, but End must be called all the same. The
    // rectangle is read in both cases, so a collapsed title bar still takes presses.
    if (ImGui::Begin("调试控制台###debug_console", &open, ImGuiWindowFlags_NoSavedSettings)) {
        if (ImGui::BeginTabBar("pages")) {
            const bool request = _pageRequested;
            _pageRequested = false;
            // Opens one tab and reports whether its page should be drawn. On the frame of a
            // request ImGui may still show the previous tab as active, so _page is left alone
            // then; on other frames it follows the tab the user picked.
            auto tab = [&](const char* label, Page page) {
                const ImGuiTabItemFlags flags = request && _page == page ? ImGuiTabItemFlags_SetSelected : 0;
                if (!ImGui::BeginTabItem(label, nullptr, flags)) return false;
                if (!request) _page = page;
                return true;
            };
            if (tab("选项###options", Page::Options)) {
                DrawOptionsPage();
                ImGui::EndTabItem();
            }
            if (tab("日志###log", Page::Log)) {
                DrawLogPage();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    rects.push_back({pos.x, pos.y, size.x, size.y});
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    _input.SetWindows(std::move(rects));
    // The window's close button clears `open`. This has to follow SetWindows, because
    // SetOpen(false) empties the rectangles and a later SetWindows would bring them back.
    if (!open) SetOpen(false);
}

void DebugConsole::DrawOptionsPage() {
    const DebugOptionRegistry& registry = Options();
    if (registry.Members().empty()) {
        ImGui::TextDisabled("没有注册的选项");
        return;
    }
    ImGui::BeginChild("options", ImVec2(0, 0), false);
    // Categories come in the order they were first registered, and the members of each keep their
    // own registration order.
    for (const std::string& category : registry.Categories()) {
        if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        float rowX = -1;  // buttons flow along a row; anything else starts a new one
        for (const DebugOption& m : registry.Members())
            if (m.category == category) DrawMember(m, rowX);
        ImGui::Spacing();
    }
    ImGui::EndChild();
}

void DebugConsole::DrawMember(const DebugOption& m, float& rowX) {
    // The sliders all share the label "##value", so the unique member name on the ID stack is what
    // tells them apart. Every return path has to pop it.
    ImGui::PushID(m.name.c_str());
    const ImGuiStyle& style = ImGui::GetStyle();
    if (m.kind == DebugOption::Kind::Button) {
        const float width = ImGui::CalcTextSize(m.displayName.c_str()).x + 2 * style.FramePadding.x;
        const float right = ImGui::GetWindowContentRegionMax().x;
        // rowX is the right edge of the previous button, or -1 when there is none to join. With
        // rowX 200, spacing 8 and a content edge at 400, a button 150 wide ends at 358 and stays
        // on the row; one 200 wide would end at 408 and wraps.
        if (rowX >= 0 && rowX + style.ItemSpacing.x + width <= right) ImGui::SameLine();
        if (ImGui::Button(m.displayName.c_str()) && m.press) m.press();
        // Item rectangles are in screen coordinates, while the content edge is relative to the
        // window, so the window position is subtracted.
        rowX = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
        ImGui::PopID();
        return;
    }
    rowX = -1;
    // Each number shows its display name and, beside it, its member name: two members may share
    // a display name.
    const double value = m.get ? m.get() : 0.0;
    if (m.kind == DebugOption::Kind::Bool) {
        bool on = value >= 0.5;
        if (ImGui::Checkbox(m.displayName.c_str(), &on)) DebugOptionRegistry::SetFromSlider(m, on ? 1 : 0);
        ImGui::SameLine();
        ImGui::TextDisabled("%s", m.name.c_str());
        ImGui::PopID();
        return;
    }
    ImGui::TextUnformatted(m.displayName.c_str());
    ImGui::SameLine();
    ImGui::TextDisabled("%s", m.name.c_str());
    // A tiny negative width makes the slider reach the right edge.
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (m.kind == DebugOption::Kind::Int) {
        int v = static_cast<int>(value);
        // The value is read afresh each frame and written only when the slider changes.
        // SetFromSlider may snap it to a step, so the next frame shows what the getter then
        // returns.
        if (ImGui::SliderInt("##value", &v, static_cast<int>(m.min), static_cast<int>(m.max), "%d",
                             ImGuiSliderFlags_AlwaysClamp))
            DebugOptionRegistry::SetFromSlider(m, v);
    } else {
        float v = static_cast<float>(value);
        if (ImGui::SliderFloat("##value", &v, static_cast<float>(m.min), static_cast<float>(m.max), "%.2f",
                               ImGuiSliderFlags_AlwaysClamp))
            DebugOptionRegistry::SetFromSlider(m, v);
    }
    ImGui::PopID();
}

void DebugConsole::DrawLogPage() {
    const float clearWidth = ImGui::CalcTextSize("清空").x + 2 * ImGui::GetStyle().FramePadding.x;
    const float followWidth = ImGui::GetFrameHeight() + ImGui::CalcTextSize("跟随").x + ImGui::GetStyle().ItemInnerSpacing.x;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - clearWidth - followWidth - 3 * ImGui::GetStyle().ItemSpacing.x);
    ImGui::InputTextWithHint("##filter", "过滤", &_filter);
    ImGui::SameLine();
    if (ImGui::Button("清空")) {
        _log.Clear();
        // Clearing the buffer does not reset its line count, so the cache test below would see no
        // change. This value forces a reload.
        _cachedNumber = UINT64_MAX;
    }
    ImGui::SameLine();
    ImGui::Checkbox("跟随", &_followLog);

    // Copying and filtering the buffer is done only when a line has arrived or the filter has
    // changed, not on every frame.
    if (_cachedNumber != _log.LastNumber() || _cachedFilter != _filter) {
        _cachedLines = _log.Lines(_filter);
        _cachedNumber = _log.LastNumber();
        _cachedFilter = _filter;
    }
    ImGui::BeginChild("lines", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
    // Only the visible rows are parsed and drawn, so a long log costs little per frame.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(_cachedLines.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const DebugLogBuffer::Line& line = _cachedLines[static_cast<size_t>(i)];
            bool first = true;
            for (const TextRun& run : RichText::Parse(OneLine(line.text), LevelColour(line.level), 1.0f)) {
                // Runs of one line are joined without a gap, since a colour change may fall in the
                // middle of a word.
                if (!first) ImGui::SameLine(0, 0);
                first = false;
                ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(run.color));
                ImGui::TextUnformatted(run.text.c_str(), run.text.c_str() + run.text.size());
                ImGui::PopStyleColor();
            }
            // A line without runs still has to take up a row, or the clipper's positions would
            // drift.
            if (first) ImGui::NewLine();
        }
    }
    // Follows new lines only when the view is already within a pixel of the bottom, so scrolling
    // up to read holds the position even with the box ticked.
    if (_followLog && ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

}  // namespace Engine

#endif  // PLUMORY_DEBUG_BUILD
