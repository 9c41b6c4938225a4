/*
 * Cuts the first JSON block out of a documentation page, parses it as a template, copies it and
 * binds a view, then checks the values found through that view. The page and the values expected
 * here must therefore change together.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/TemplateAsset.h"
#include "engine/core/Files.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ui/TemplateComponents.h"
#include "framework/ui/UIElementBase.h"
#include "framework/ui/Variable.h"

// The complete example of docs/templates.md loads, copies and binds as the text says.
TEST(TemplateDoc, TheCompleteExampleIsAValidTemplate) {
    // Built from the source directory, so the working directory of the test run does not matter.
    const auto doc = std::filesystem::path(PLUMORY_TEST_SOURCE_DIR) / "../docs/templates.md";
    const auto text = Engine::Files::ReadAll(doc);
    ASSERT_TRUE(text) << doc;
    const size_t start = text->find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // The opening fence with its line break is 8 characters long. Searching from start + 8 finds
    // the closing fence, not the opening one again.
    const size_t end = text->find("```", start + 8);
    const std::string json = text->substr(start + 8, end - start - 8);

    GKIT::UI::RegisterTemplateComponents();
    std::vector<Engine::AssetError> errors;
    auto t = Engine::TemplateAsset::Parse(nlohmann::json::parse(json), "popup_demo", "uipanel",
                                          "uipanel/popup_demo/popup_demo.template.json", errors);
    // The message is evaluated only when the check fails, so errors[0] is not read after a good
    // parse.
    ASSERT_TRUE(t) << errors[0].Text();
    EXPECT_EQ(t->AssetReferences(), std::vector<std::string>{"common/atlas_common"});

    Engine::Runtime runtime;
    Engine::Node* copy = t->Instantiate(nullptr);
    auto* view = GKIT::UI::UIElementBase::Create<GKIT::UI::UIElementBase>(copy);
    // The binder's name and the path in the tree must lead to the same button.
    EXPECT_EQ(view->FindUI<Engine::Button>("btn_close"), copy->Find("root/btn_close")->GetComponent<Engine::Button>());
    EXPECT_TRUE(view->FindUI<Engine::Text>("txt_title"));
    EXPECT_EQ(view->FindObj<int>("reward_count"), 7);
    EXPECT_FLOAT_EQ(view->FindObj<float>("open_delay"), 1.5f);
    const auto& vars = view->Binder()->variables;
    EXPECT_TRUE(vars.Find("show_close")->GetBool());
    EXPECT_EQ(vars.Find("title")->GetString(), "提现");
    EXPECT_EQ(vars.Find("tint")->GetColor(), Engine::Color::White());
    EXPECT_EQ(vars.Find("offset")->GetVector2(), (Engine::Vec2{0, 200}));
    EXPECT_FALSE(copy->Find("root/hit_area")->ActiveSelf());
}
