// Draws the board effects with the real window and GL renderer at a few moments, for a person
// to look at (ui-pictures/fx_*.png in the working folder) and for coarse checks on the pixels.
// Skipped without a display: run under xvfb-run.
#include "FxFixture.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "gameplay/FxBubble.h"
#include "gameplay/FxComboBingo.h"
#include "gameplay/FxComboNumber.h"
#include "gameplay/FxMergeLightPool.h"
#include "gameplay/FxScore.h"
#include "gameplay/FxTXBubble.h"
#include "ui/PictureFixture.h"

namespace {

class FxPicture : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GKIT::SpritesUtill::ForgetAtlasesForTests();
        _template = FxFixtureTemplate();
        ASSERT_TRUE(_template);
        root = GKIT::GRes::System().Instantiate(*_template, Game::UIMan::GetRootNode(Game::UILayer::Content));
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        GKIT::SpritesUtill::ForgetAtlasesForTests();
        PictureFixture::TearDown();
    }
    // A world position at canvas offset (x, y) from the centre of the screen.
    Engine::Vec3 At(float x, float y) {
        Engine::Node* marker = Engine::Node::Create("marker", root);
        marker->SetAnchoredPosition({x, y});
        return marker->WorldPosition();
    }
    // A ball picture on the board, for the effects to play over.
    void Ball(const std::string& sprite, float x, float y, float radius) {
        Engine::Node* n = Engine::Node::Create("ball", root->Find("ball_node"));
        n->SetAnchoredPosition({x, y});
        n->SetSizeDelta({2 * radius, 2 * radius});
        auto* image = n->AddComponent<Engine::Image>();
        image->SetSprite(GKIT::ResMan::LoadSpriteAtlas("game_main/atlas_game_main")->GetSprite(sprite));
    }
    // Pixels clearly brighter than the backdrop (0.1 grey) in a box of canvas units around (x, y).
    int Lit(const Engine::ImageData& frame, float x, float y, float half) const {
        const float px = 1.0f / ui->UIScale();
        int lit = 0;
        const int cx = static_cast<int>(kWidth / 2 + x * px), cy = static_cast<int>(kHeight / 2 - y * px);
        const int h = static_cast<int>(half * px);
        for (int py = std::max(0, cy - h); py < std::min(kHeight, cy + h); py += 2)
            for (int qx = std::max(0, cx - h); qx < std::min(kWidth, cx + h); qx += 2) {
                const size_t i = (static_cast<size_t>(py) * frame.width + qx) * 4;
                if (frame.rgba[i] + frame.rgba[i + 1] + frame.rgba[i + 2] > 3 * 45) ++lit;
            }
        return lit;
    }

    static constexpr int kWidth = 1080, kHeight = 2340;
    Engine::Node* root = nullptr;

private:
    std::shared_ptr<Engine::TemplateAsset> _template;
};

TEST_F(FxPicture, EffectsLightUpWhileTheyPlayAndLeaveNothingBehind) {
    auto* score = GKIT::UI::UIElementBase::Create<Game::FxScore>(root->Find("fx_score"));
    auto* bingo = GKIT::UI::UIElementBase::Create<Game::FxComboBingo>(root->Find("fx_combo_bingo"));
    auto* number = GKIT::UI::UIElementBase::Create<Game::FxComboNumber>(root->Find("fx_combo_number"));
    Game::FxMergeLightPool pool(root->Find("fx"));
    Game::FxBubble* bubble = Game::FxBubble::Create(root->Find("fx"));
    ASSERT_TRUE(score && bingo && number && bubble);

    Game::BallConfig row;
    row.id = 7;
    row.radius = 106;
    row.color = {0.416f, 0.361f, 1.0f, 1};
    Ball("ball_n128a", -250, -300, row.radius);
    pool.Show(row, At(-250, -300));
    score->ShowScore(128, At(-250, -160));
    bingo->PlayAnimation(Game::BingoType::BingoCool);
    number->PlayAnimation(Game::ComboNumberType::Three);
    bubble->Show(At(280, -700));
    Ball("ball_n16a", 250, -300, 66);
    Game::FxTXBubble::Play(root->Find("ball_node/tx_bubble")->GetComponent<Engine::SkeletonAnimation>(), {250, -300});
    Game::FxTXBubble::PlayOnceAndHide(root->Find("spine_redbagfly")->GetComponent<Engine::SkeletonAnimation>(), "start");
    Engine::Node* sparks = root->Find("fx_hit_sparks");
    sparks->SetWorldPosition(At(0, -850));
    sparks->GetComponent<Engine::ParticleSystem>()->Play(true);
    Engine::Node* combine = root->Find("fx_combine_sparks");
    combine->SetWorldPosition(At(-350, 600));
    combine->SetActive(true);

    runtime.RunFor(0.15);
    const Engine::ImageData early = Draw("fx_0_15s.png");
    runtime.RunFor(0.25);
    const Engine::ImageData middle = Draw("fx_0_4s.png");
    runtime.RunFor(0.4);
    Draw("fx_0_8s.png");
    combine->SetActive(false);
    runtime.RunFor(1.4);
    const Engine::ImageData late = Draw("fx_2_2s.png");
    ASSERT_EQ(middle.height, kHeight);

    // The light around the 128 ball reaches well past the ball, then it is gone.
    EXPECT_GT(Lit(middle, -250, -300, 190) - Lit(late, -250, -300, 190), 500);
    // The combo word, the score text and the red packet show in the middle and are gone at the end.
    EXPECT_GT(Lit(middle, 0, 420, 250), 400);
    EXPECT_LT(Lit(late, 0, 420, 250), 20);
    EXPECT_GT(Lit(early, 0, -850, 80), 10) << "hit sparks";
    EXPECT_LT(Lit(late, 0, -850, 80), 5);
}

}  // namespace
