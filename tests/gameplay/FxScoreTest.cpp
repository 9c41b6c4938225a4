/*
 * Checks the floating score texts. The score view keeps a list of items made in advance, and each
 * ShowScore takes the first hidden item, sets its text and position and plays it until its hide
 * event frees it. The list grows only when every item is showing. The tests rely on this order,
 * since they find an item by its index in the list.
 */
#include "FxFixture.h"
#include "engine/ui/Text.h"
#include "gameplay/FxScore.h"
#include "gameplay/ScoreItem.h"
#include "ui/UITextLabel.h"

namespace {

class FxScoreTest : public FxFixture {
protected:
    void SetUp() override {
        FxFixture::SetUp();
        score = Bind<Game::FxScore>("fx_score");
        ASSERT_NE(score, nullptr);
    }
    // Lists the indices of the showing items in ascending order, so a test can compare both how
    // many are in use and which ones.
    std::vector<int> ShownIndices() const {
        std::vector<int> out;
        for (size_t i = 0; i < score->Items().size(); ++i)
            if (score->Items()[i]->Shown()) out.push_back(static_cast<int>(i));
        return out;
    }
    Game::FxScore* score = nullptr;
};

TEST_F(FxScoreTest, TenHiddenItemsAreMadeInAdvance) {
    ASSERT_EQ(score->Items().size(), 10u);
    for (const auto& item : score->Items()) {
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->Shown());
        EXPECT_EQ(item->GetNode()->Parent(), score->GetNode());
    }
}

TEST_F(FxScoreTest, AnItemShowsThePointsWhereAskedAndHidesOnItsHideEvent) {
    const Engine::Vec3 at = score->GetNode()->WorldPosition() + Engine::Vec3{120, -340, 0};
    score->ShowScore(256, at);
    Game::ScoreItem* item = score->Items()[0].Get();
    ASSERT_TRUE(item->Shown());
    EXPECT_EQ(item->TxtScore()->GetText(), "+256");
    EXPECT_NEAR(item->Position().x, at.x, 1e-3);
    EXPECT_NEAR(item->Position().y, at.y, 1e-3);
    runtime.RunFor(0.5);
    EXPECT_TRUE(item->Shown()) << "still rising";
    // One second in all, so the hide event has to come between 0.5 and 1.0 s.
    runtime.RunFor(0.5);
    EXPECT_FALSE(item->Shown()) << "the animation said hide";
}

TEST_F(FxScoreTest, ElevenScoresAtOnceMakeAnEleventhItemAndLaterOnesReuseHiddenItemsInOrder) {
    // Scores 0 to 10 fill the ten ready items and force one more. Item 10 is the new one and shows
    // "+10".
    for (int i = 0; i < 11; ++i) score->ShowScore(i, {});
    ASSERT_EQ(score->Items().size(), 11u);
    EXPECT_EQ(ShownIndices().size(), 11u);
    EXPECT_EQ(score->Items()[10]->TxtScore()->GetText(), "+10");

    // Long enough for all eleven to hide, so the next two scores must start again from index 0.
    runtime.RunFor(1.2);
    EXPECT_TRUE(ShownIndices().empty());
    score->ShowScore(7, {});
    score->ShowScore(8, {});
    EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1}));
    EXPECT_EQ(score->Items()[1]->TxtScore()->GetText(), "+8");
    EXPECT_EQ(score->Items().size(), 11u) << "the list never grows while an item is free";
}

TEST_F(FxScoreTest, AFreedItemInTheMiddleIsTakenBeforeLaterOnes) {
    for (int i = 0; i < 3; ++i) score->ShowScore(i, {});
    // Frees item 1 while 0 and 2 are still showing. The next score has to fill this gap, not go to
    // item 3.
    score->Items()[1]->SetActive(false);
    score->ShowScore(99, {});
    EXPECT_EQ(score->Items()[1]->TxtScore()->GetText(), "+99");
    EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2}));
}

}  // namespace
