// Every popup of the game drawn frame by frame while it opens and closes, over a plain bright
// board, at the phone, long-phone, pad and 16:9 design shapes. Outside the popup's panels (and
// their decorations) the screen must be one even colour on every frame: the board under the
// full-screen dim at whatever alpha the fade has reached. A dim that scales with the panel shows up
// as a hard-edged grey rectangle there. Skipped without a display (run under xvfb-run).
#include <algorithm>
#include <cmath>
#include <limits>

#include "PictureFixture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "framework/res/GResMap.h"
#include "ui/PopupBase.h"

namespace {

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"phone", 1080, 2340}, {"long", 1080, 2400}, {"pad", 1536, 2048}, {"design", 1080, 1920}};
// Frames drawn after the open trigger and after the close trigger (the open takes 18 frames,
// the close 12).
constexpr int kOpenFrames[] = {1, 3, 7, 12};
constexpr int kCloseFrames[] = {2, 6};

struct Box {
    float left = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest(), top = std::numeric_limits<float>::lowest();
    bool Empty() const { return left > right; }
    bool Contains(float x, float y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

class PopupMotionPicture : public PictureFixture {
protected:
    // The screen rectangle (pixels, y up) of every graphic of the popup that is not a full-size
    // layer of it like the dim: its panels, their contents and decorations, as drawn now.
    void PanelBox(Engine::Node* n, Engine::Vec2 popupSize, Box& box) const {
        if (!n->ActiveSelf()) return;
        const Engine::Vec2 size = n->Size();
        const bool fullSize = size.x >= popupSize.x - 1 && size.y >= popupSize.y - 1;
        if (n->GetComponent<Engine::Graphic>() && !fullSize) {
            for (const Engine::Vec3& corner : n->GetWorldCorners()) {
                const Engine::Vec2 p = ui->UICamera()->WorldToScreen({corner.x, corner.y});
                box.left = std::min(box.left, p.x);
                box.right = std::max(box.right, p.x);
                box.bottom = std::min(box.bottom, p.y);
                box.top = std::max(box.top, p.y);
            }
        }
        for (size_t i = 0; i < n->ChildCount(); ++i) PanelBox(n->GetChild(i), popupSize, box);
    }

    // Every pixel outside the panels (a grid of them) has the colour of a screen corner.
    void ExpectEvenAroundThePanels(Game::PopupBase* popup, const std::string& what) {
        Box box;
        Engine::Node* node = popup->GetNode();
        for (size_t i = 0; i < node->ChildCount(); ++i) PanelBox(node->GetChild(i), node->Size(), box);
        const Engine::ImageData frame = Frame();
        ASSERT_EQ(frame.width, _width);
        auto at = [&](int x, int yUp) {
            const size_t i = (static_cast<size_t>(_height - 1 - yUp) * frame.width + x) * 4;
            return std::array<int, 3>{frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
        };
        const auto corner = at(1, 1);
        int uneven = 0;
        std::string first;
        for (int y = 1; y < _height - 1; y += 12)
            for (int x = 1; x < _width - 1; x += 12) {
                if (!box.Empty() && box.Contains(static_cast<float>(x), static_cast<float>(y))) continue;
                const auto p = at(x, y);
                const int d = std::max({std::abs(p[0] - corner[0]), std::abs(p[1] - corner[1]), std::abs(p[2] - corner[2])});
                if (d <= 2) continue;
                if (uneven++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") differs from the corner by " +
                            std::to_string(d);
            }
        EXPECT_EQ(uneven, 0) << what << ": " << uneven << " points outside the panels differ, first " << first;
    }
};

TEST_F(PopupMotionPicture, NoDimmedRectangleAroundAnOpeningOrClosingPopup) {
    // A bright, even board under every popup.
    Engine::Node* board = Engine::Node::Create("board", Game::UIMan::GetRootNode(Game::UILayer::Content));
    board->SetAnchors({0, 0}, {1, 1});
    board->AddComponent<Engine::Image>()->SetColor({0.86f, 0.92f, 1, 1});

    std::vector<std::string> popups;
    for (const Engine::AssetPtr& asset : GKIT::ResMan::Instance().maps.at("uipanel")->objects)
        if (std::dynamic_pointer_cast<const Engine::TemplateAsset>(asset)) popups.push_back(asset->Name());
    int animated = 0;
    for (const std::string& name : popups) {
        for (const Shape& shape : kShapes) {
            Fit(shape.width, shape.height);
            auto* popup = ui->OpenPopup<Game::PopupBase>("uipanel/" + name);
            ASSERT_NE(popup, nullptr) << name;
            Engine::Ref<Game::PopupBase> alive(popup);
            if (!popup->AnimController()) {
                popup->CloseDirectly(false);
                break;
            }
            if (shape.width == kShapes[0].width && shape.height == kShapes[0].height) ++animated;
            int frame = 0;
            for (int at : kOpenFrames) {
                runtime.RunFrames(at - frame);
                frame = at;
                ExpectEvenAroundThePanels(popup, name + " opening, frame " + std::to_string(at) + ", " + shape.name);
            }
            if (name == "popup_setting") Draw(std::string("popup_opening_") + shape.name + ".png");
            runtime.RunFor(2.0);  // open, and whatever plays after
            if (!alive) continue;  // a popup that closes itself
            popup->OnClose();
            frame = 0;
            for (int at : kCloseFrames) {
                runtime.RunFrames(at - frame);
                frame = at;
                if (!alive) break;
                ExpectEvenAroundThePanels(popup, name + " closing, frame " + std::to_string(at) + ", " + shape.name);
            }
            runtime.RunFor(1.0);
            if (alive) alive->CloseDirectly(false);
        }
    }
    // The reward popups, withdrawal, tasks, guides, settings, the result windows...
    EXPECT_GE(animated, 15);
}

}  // namespace
