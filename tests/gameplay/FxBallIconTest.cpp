/*
 * Checks that giving the ball icon a value picks the matching ball and number pictures and fits
 * the number to a set share of the icon's width. One bound icon goes through the table row by row,
 * so each row starts from the state the row before it left.
 */
#include "FxFixture.h"
#include "gameplay/UIBallIcon.h"

namespace {

using FxBallIconTest = FxFixture;

TEST_F(FxBallIconTest, TheNumberTakesAShareOfTheIconWidthThatGrowsWithTheValue) {
    auto* icon = Bind<Game::UIBallIcon>("ball_icon_test");
    ASSERT_NE(icon, nullptr);
    const float iconWidth = icon->BallIcon()->GetNode()->Size().x;
    ASSERT_GT(iconWidth, 0);
    // 127 has no pictures: the icon keeps those of 128 and only the share changes.
    const struct {
        int value;
        float share;
        const char* ball;
        const char* number;
    } cases[] = {
        {2, 0.7f, "ball_n2a", "txt_2"},        {64, 0.7f, "ball_n64a", "txt_64"},
        {128, 0.8f, "ball_n128a", "txt_128"},  {127, 0.7f, "ball_n128a", "txt_128"},
        {512, 0.8f, "ball_n512a", "txt_512"},  {1024, 0.9f, "ball_n1024a", "txt_1024"},
        {2048, 0.9f, "ball_n2048a", "txt_2048"},
    };
    // Row order matters: 127 has to run straight after 128, since the pictures it expects are the
    // ones that row put up.
    for (const auto& c : cases) {
        icon->SetBallValue(c.value);
        EXPECT_EQ(icon->Value(), c.value);
        EXPECT_EQ(SpriteName(icon->BallIcon()), c.ball) << c.value;
        EXPECT_EQ(SpriteName(icon->BallNum()), c.number) << c.value;
        Engine::Node* n = icon->BallNum()->GetNode();
        EXPECT_FLOAT_EQ(n->Size().x, icon->BallNum()->GetSprite()->rect.size.x) << "native size, " << c.value;
        // The width seen is size times scale. With a share of 0.8, an icon 200 wide and a picture
        // 100 wide would need a scale of 1.6.
        EXPECT_NEAR(n->Size().x * n->LocalScale().x, c.share * iconWidth, 1e-3) << c.value;
        EXPECT_FLOAT_EQ(n->LocalScale().x, n->LocalScale().y) << "uniform, " << c.value;
    }
}

}  // namespace
