/*
 * Checks the combo word and the combo number: which sprites each type selects, that images take
 * the sprite's own size, and that a hide event in the animation switches the object off. Both
 * views are bound once per test and then replayed on the same instance, so the tests also cover
 * one play interrupting another.
 */
#include "FxFixture.h"
#include "gameplay/FxComboBingo.h"
#include "gameplay/FxComboNumber.h"

namespace {

class FxComboTest : public FxFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because it makes the root that Bind searches.
        FxFixture::SetUp();
        bingo = Bind<Game::FxComboBingo>("fx_combo_bingo");
        number = Bind<Game::FxComboNumber>("fx_combo_number");
        ASSERT_NE(bingo, nullptr);
        ASSERT_NE(number, nullptr);
    }
    Game::FxComboBingo* bingo = nullptr;
    Game::FxComboNumber* number = nullptr;
};

TEST_F(FxComboTest, TheComboWordTakesTheSpritesOfItsTypeAtTheirNativeSize) {
    const struct {
        Game::BingoType type;
        const char* cn;
        const char* en;
    } cases[] = {
        {Game::BingoType::Bingo, "txt_bingo_cn", "txt_bingo_en"},
        {Game::BingoType::BingoCool, "txt_bingocool_cn", "txt_bingocool_en"},
        {Game::BingoType::BingoNice, "txt_bingonice_cn", "txt_bingonice_en"},
        {Game::BingoType::BingoBang, "txt_bingobang_cn", "txt_bingobang_en"},
        {Game::BingoType::SupperBingo, "txt_supperbingo_cn", "txt_supperbingo_en"},
    };
    // No time runs between the plays, so each type must replace the sprites of a word that is
    // still showing.
    for (const auto& c : cases) {
        bingo->PlayAnimation(c.type);
        EXPECT_EQ(SpriteName(bingo->TxtComboCn()), c.cn);
        EXPECT_EQ(SpriteName(bingo->TxtComboEn()), c.en);
        // The sizes of the sprites differ from word to word, so a size left from the previous row
        // would stretch the new picture.
        const Engine::Rect px = bingo->TxtComboEn()->GetSprite()->rect;
        EXPECT_FLOAT_EQ(bingo->TxtComboEn()->GetNode()->Size().x, px.size.x) << c.en;
        EXPECT_FLOAT_EQ(bingo->TxtComboEn()->GetNode()->Size().y, px.size.y) << c.en;
    }
}

TEST_F(FxComboTest, TheComboWordShowsAndHidesOnItsHideEvent) {
    EXPECT_FALSE(bingo->ComboObject()->ActiveSelf()) << "hidden until played";
    bingo->PlayAnimation(Game::BingoType::BingoCool);
    EXPECT_TRUE(bingo->ComboObject()->ActiveSelf());
    runtime.RunFor(0.8);
    EXPECT_TRUE(bingo->ComboObject()->ActiveSelf());
    // This makes 1.3 s in all, so the hide event has to fall between 0.8 and 1.3 s after the play.
    runtime.RunFor(0.5);
    EXPECT_FALSE(bingo->ComboObject()->ActiveSelf());
}

TEST_F(FxComboTest, TheComboNumberTakesTheSpriteOfItsNumberAndHidesOnItsHideEvent) {
    const std::pair<Game::ComboNumberType, const char*> cases[] = {
        {Game::ComboNumberType::Two, "txt_combo_two"},     {Game::ComboNumberType::Three, "txt_combo_three"},
        {Game::ComboNumberType::Four, "txt_combo_four"},   {Game::ComboNumberType::Five, "txt_combo_five"},
        {Game::ComboNumberType::Six, "txt_combo_six"},     {Game::ComboNumberType::Seven, "txt_combo_seven"},
        {Game::ComboNumberType::Eight, "txt_combo_eight"},
    };
    // Seven plays start with no frame between them. Only the last one is left to run, and its hide
    // event is the one awaited after the loop.
    for (const auto& [type, sprite] : cases) {
        number->PlayAnimation(type);
        EXPECT_EQ(SpriteName(number->TxtNumber()), sprite);
        EXPECT_FLOAT_EQ(number->TxtNumber()->GetNode()->Size().x, number->TxtNumber()->GetSprite()->rect.size.x);
    }
    EXPECT_TRUE(number->NumberObject()->ActiveSelf());
    runtime.RunFor(1.2);
    EXPECT_FALSE(number->NumberObject()->ActiveSelf());
}

TEST_F(FxComboTest, PlayingAgainWhileShownStartsTheAnimationOver) {
    bingo->PlayAnimation(Game::BingoType::Bingo);
    runtime.RunFor(0.8);
    bingo->PlayAnimation(Game::BingoType::BingoNice);
    // It is now 1.6 s since the first play but only 0.8 s since the second. An animation that
    // carried on from the first play would have hidden the word by 1.3 s.
    runtime.RunFor(0.8);
    EXPECT_TRUE(bingo->ComboObject()->ActiveSelf()) << "the first play's hide does not cut the second short";
    runtime.RunFor(0.5);
    EXPECT_FALSE(bingo->ComboObject()->ActiveSelf());
}

}  // namespace
