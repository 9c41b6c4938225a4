/*
 * Checks a whole asset folder before the game relies on it, and selects the folder the game reads
 * from. RunAssetCheck hands five check functions to the asset checker; they look things up in the
 * loaded assets and append what they find to one shared error list, so a single run reports many
 * faults instead of stopping at the first. The checks lean on each other: the layout check stays
 * silent about a missing main window because the template check reports it. The resulting report
 * decides the exit code, while the faults and the summary go to separate streams.
 */
#include "app/AssetCheck.h"

#include <cctype>
#include <filesystem>
#include <iostream>

#include "app/ComponentTypes.h"
#include "engine/assets/Address.h"
#include "engine/assets/AssetChecker.h"
#include "engine/assets/Assets.h"
#include "engine/assets/JsonAsset.h"
#include "engine/assets/TemplateAsset.h"
#include "framework/res/ResMan.h"
#include "economy/PopupFinalreward.h"
#include "economy/PopupLuckyDraw.h"
#include "economy/PopupSignIn.h"
#include "framework/ui/ViewNeeds.h"
#include "economy/FxBird.h"
#include "economy/UIBulletScreen.h"
#include "guides/PopupGuides.h"
#include "ui/PopupSetting.h"
#include "economy/PopupCombineMoney.h"
#include "economy/PopupMoney.h"
#include "economy/PopupNewMoney.h"
#include "economy/PopupSuperMoney.h"
#include "economy/PopupRules.h"
#include "economy/PopupTask.h"
#include "economy/PopupWeixin.h"
#include "economy/PopupWithdrawal.h"
#include "economy/PopupWithdrawalRecord.h"
#include "economy/RecordItem.h"
#include "economy/WithdrawalItem.h"
#include "gameplay/FxBubble.h"
#include "gameplay/FxBomb.h"
#include "gameplay/FxHammer.h"
#include "gameplay/FxMergeLight.h"
#include "gameplay/PopupRewardProps.h"
#include "config/G.h"
#include "gameplay/GameController.h"
#include "config/GameConfig.h"
#include "gameplay/GameLevelBase.h"
#include "gameplay/ScreenLayout.h"
#include "gameplay/WindowGameMain.h"
#include "ui/UIMan.h"
#include "ui/PopupPrompt.h"
#include "ui/WindowFailure.h"
#include "ui/WindowSuccess.h"

namespace Game {
namespace {

using Engine::AssetError;
using Engine::CheckedAssets;

// Joins the built-in resources folder and a bare resource name into the form that Find takes,
// "folder/name".
std::string ResourceAddress(const std::string& name) { return std::string(Engine::Assets::kResourcesFolder) + "/" + name; }

// The configuration, read by the reader the game starts with: a root it refuses never starts.
void CheckConfiguration(const CheckedAssets& assets, std::vector<AssetError>& errors) {
    // Without the configuration there is nothing to parse, so the missing resource is the one
    // fault reported and the function returns.
    auto config = assets.Find<Engine::JsonAsset>(ResourceAddress(GameConfig::kResourceName));
    if (!config) {
        errors.push_back(AssetError{Engine::Assets::kResourcesFolder, "",
                                    std::string("no built-in resource \"") + GameConfig::kResourceName + "\" (JSON data)"});
        return;
    }
    std::string error;
    // The parsed result is thrown away; what counts is whether there is one, and the error text
    // when there is none.
    if (GameConfig::Parse(config->Data(), &error)) return;
    // The reader names the JSON path first: "/levels/datas/0/id: expected a whole number".
    const size_t colon = error.find(": ");
    // Splits the text only when it begins with a slash, so a ": " inside an ordinary message is
    // not taken for the end of a path. In the example above the colon is at index 18: the first 18
    // characters become the path, and the message starts at 20, past the colon and the blank.
    // Other texts are kept whole, with an empty path.
    if (!error.empty() && error[0] == '/' && colon != std::string::npos)
        errors.push_back(AssetError{config->File(), error.substr(0, colon), error.substr(colon + 2)});
    else
        errors.push_back(AssetError{config->File(), "", error});
}

// The check is for presence alone; what the root template contains is not looked at here.
void CheckUIRoot(const CheckedAssets& assets, std::vector<AssetError>& errors) {
    if (!assets.Find<Engine::TemplateAsset>(ResourceAddress(UIMan::kRootName)))
        errors.push_back(AssetError{Engine::Assets::kResourcesFolder, "",
                                    std::string("no built-in resource \"") + UIMan::kRootName + "\" (a template)"});
}

// Whether a template's name fits an address's name, where "{0}" stands for a number
// ("game_level_{0}" fits "game_level_12").
bool NameFits(const std::string& pattern, const std::string& name) {
    // A pattern without "{0}" has to equal the name exactly.
    const size_t hole = pattern.find("{0}");
    if (hole == std::string::npos) return pattern == name;
    // For "game_level_{0}", `before` is "game_level_" (11 characters) and `after` is empty.
    // "game_level_12" has 13 characters, and those at index 11 and 12 are digits, so it fits.
    // "game_level_" has no more than 11 and is refused, since the number needs at least one digit.
    // The length test has to stay first: it keeps `name.size() - after.size()` from wrapping below
    // zero.
    const std::string before = pattern.substr(0, hole), after = pattern.substr(hole + 3);
    if (name.size() <= before.size() + after.size() || name.compare(0, before.size(), before) != 0 ||
        name.compare(name.size() - after.size(), after.size(), after) != 0)
        return false;
    // The cast matters because std::isdigit is undefined for negative values, which a plain char
    // can hold in a UTF-8 name.
    for (size_t i = before.size(); i < name.size() - after.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// Pairs a template address with the function that returns what the view looks up. It holds a
// function pointer, not the needs themselves, so they are fetched when CheckViews has found a
// matching template.
struct ViewTemplate {
    const char* address;
    const GKIT::UI::ViewNeeds& (*needs)();
};

// The views the game makes from templates by address, with what each looks up.
const ViewTemplate kViewTemplates[] = {
    {G::Address::WindowGameMain, &WindowGameMain::Needs}, {G::Address::GameLevelFormat, &GameLevelBase::Needs},
    {G::Address::WindowSuccess, &WindowSuccess::Needs},   {G::Address::WindowFailure, &WindowFailure::Needs},
    {G::Address::FxMergeLight, &FxMergeLight::Needs},     {G::Address::FxBubble, &FxBubble::Needs},
    {G::Address::FxHammer, &FxHammer::Needs},             {G::Address::FxBomb, &FxBomb::Needs},
    {G::Address::PopupPrompt, &PopupPrompt::Needs},       {G::Address::PopupRewardProps, &PopupRewardProps::Needs},
    {G::Address::PopupGuideWithdraw, &PopupGuideWithdraw::Needs}, {G::Address::PopupGuideHand, &PopupGuideHand::Needs},
    {G::Address::PopupGuideBall, &PopupGuideBall::Needs}, {G::Address::PopupSetting, &PopupSetting::Needs},
    {FxBird::kAddress, &FxBird::Needs}, {UIBulletScreen::kAddress, &UIBulletScreen::Needs},
    {UIBulletScreen::kItemAddress, &UIBulletScreenItem::Needs},
    {G::Address::PopupLuckyDraw, &PopupLuckyDraw::Needs},
    {G::Address::PopupSignIn, &PopupSignIn::Needs},
    {G::Address::SigninItem, &SigninItem::Needs},
    {G::Address::PopupFinalReward, &PopupFinalreward::Needs},
    {G::Address::FinalrewardItemLottery, &FinalRewardItemLottery::Needs},
    {G::Address::PopupFinalLottery, &PopupFinalrewardLottery::Needs},
    {G::Address::LotteryCell, &FinalRewardLotteryCell::Needs},
    {G::Address::PopupFinalAward, &PopupFinalrewardAward::Needs},
    // The red-packet flow's popups.
    {G::Address::PopupCombinMoney, &PopupCombineMoney::Needs}, {G::Address::PopupSuperMoney, &PopupSuperMoney::Needs},
    {G::Address::PopupTargetMoney, &PopupTargetMoney::Needs}, {G::Address::PopupNewMoney, &PopupNewMoney::Needs},
    {G::Address::PopupHuanChongMoney, &PopupHuanChongMoney::Needs},
    {G::Address::PopupHuanChongMoneyFail, &PopupHuanChongMoneyFail::Needs}, {G::Address::PopupMoney, &PopupMoney::Needs},
    // The withdrawal and task screens.
    {G::Address::PopupWithdrawal, &PopupWithdrawal::Needs}, {G::Address::WithdrawalItem, &WithdrawalItem::Needs},
    {G::Address::PopupWithdrawalRecord, &PopupWithdrawalRecord::Needs}, {G::Address::RecordItem, &RecordItem::Needs},
    {G::Address::PopupWeixin, &PopupWeixin::Needs}, {G::Address::PopupRules, &PopupRules::Needs},
    {G::Address::PopupTask, &PopupTask::Needs},
};

// The templates every game makes: at start (the main window, its level scene, the balls) and
// around the first merge and the end of a level.
void CheckTemplatesPresent(const CheckedAssets& assets, std::vector<AssetError>& errors) {
    // Turns the level pattern into the address of one real scene by putting the scene number in
    // place of the three characters "{0}". The pattern must contain "{0}", as std::string::replace
    // throws when given npos as its position.
    std::string level = G::Address::GameLevelFormat;
    level.replace(level.find("{0}"), 3, std::to_string(GameController::kLevelSceneNumber));
    // Being in this list makes a template compulsory. Being in kViewTemplates only has its
    // contents checked when it is there, so a view that must exist and also looks up nodes belongs
    // in both. GameBall and PopupMoneySuccess are listed here alone, so this file tests no view
    // needs for them.
    for (const std::string& address : {std::string(G::Address::WindowGameMain), level, std::string(G::Address::GameBall),
                                       std::string(G::Address::FxMergeLight), std::string(G::Address::FxBubble),
                                       std::string(G::Address::WindowSuccess), std::string(G::Address::WindowFailure),
                                       std::string(G::Address::PopupCombinMoney), std::string(G::Address::PopupSuperMoney),
                                       std::string(G::Address::PopupTargetMoney), std::string(G::Address::PopupNewMoney),
                                       std::string(G::Address::PopupHuanChongMoney),
                                       std::string(G::Address::PopupHuanChongMoneyFail), std::string(G::Address::PopupMoney),
                                       std::string(G::Address::PopupMoneySuccess)})
        if (!assets.Find<Engine::TemplateAsset>(address)) {
            // The fault is filed under the address's label; an address that does not parse is
            // shown whole instead.
            const auto a = Engine::Address::Parse(address);
            errors.push_back(AssetError{a ? a->label : address, "", "the game makes \"" + address + "\", which is no template here"});
        }
}

void CheckViews(const CheckedAssets& assets, std::vector<AssetError>& errors) {
    for (const auto& view : kViewTemplates) {
        const auto address = Engine::Address::Parse(view.address);
        // An address that does not parse is treated like one whose label was not loaded: both give
        // end() and the view is skipped. CheckViews adds no fault for an absent template; that is
        // left to CheckTemplatesPresent.
        auto label = address ? assets.Labels().find(address->label) : assets.Labels().end();
        if (label == assets.Labels().end()) continue;
        for (const auto& asset : label->second)
            if (auto t = std::dynamic_pointer_cast<const Engine::TemplateAsset>(asset); t && NameFits(address->name, t->Name())) {
                // Assets of other types under the label fail the cast above and are passed over. A
                // "{0}" address goes on to check each numbered template that fits, while a plain
                // name stops after its first match.
                auto faults = GKIT::UI::CheckViewNeeds(*t, view.needs());
                errors.insert(errors.end(), faults.begin(), faults.end());
                if (address->name.find("{0}") == std::string::npos) break;  // the game finds the first
            }
    }
}

// The pad's placement of the main window's parts names nodes of the window's template.
void CheckLayouts(const CheckedAssets& assets, std::vector<AssetError>& errors) {
    auto window = assets.Find<Engine::TemplateAsset>(G::Address::WindowGameMain);
    auto layout = assets.Find<Engine::JsonAsset>(WindowGameMain::kPadLayout);
    // The layout is tested before the window, so a missing layout is reported even when the window
    // is missing too.
    if (!layout) {
        const auto a = Engine::Address::Parse(WindowGameMain::kPadLayout);
        errors.push_back(AssetError{a ? a->label : WindowGameMain::kPadLayout, "",
                                    std::string("the main window reads \"") + WindowGameMain::kPadLayout +
                                        "\" on a pad, which is no JSON data here"});
        return;
    }
    if (!window) return;  // reported with the templates
    const auto& nodes = window->Nodes();
    // Follows a slash-separated path down from node 0, the root, which the path itself does not
    // name. For "Top/Coin" the first round takes "Top" up to index 3, the second starts at 4 and
    // takes "Coin" up to the end at 8, and `from` becomes 9, which ends the loop. An empty path,
    // or one with a slash at its end, yields an empty part, which fails unless a child has an
    // empty name.
    auto exists = [&nodes](const std::string& path) {
        if (nodes.empty()) return false;
        int at = 0;
        size_t from = 0;
        while (from <= path.size()) {
            const size_t slash = std::min(path.find('/', from), path.size());
            const std::string part = path.substr(from, slash - from);
            int next = -1;
            // Takes the first child with the name and never returns to try a later one, so of two
            // siblings with the same name only the first one's subtree is searched.
            for (int c : nodes[at].children)
                if (nodes[c].name == part) {
                    next = c;
                    break;
                }
            if (next < 0) return false;
            at = next;
            from = slash + 1;
        }
        return true;
    };
    for (const std::string& fault : ScreenLayout::Check(layout->Data(), exists)) {
        // Relies on each fault having the form "path: message". The slash put in front gives the
        // path the same look as the configuration's JSON paths.
        const size_t colon = fault.find(": ");
        errors.push_back(AssetError{layout->File(), "/" + fault.substr(0, colon), fault.substr(colon + 2)});
    }
}

}  // namespace

int RunAssetCheck(const std::string& dir, std::ostream& out, std::ostream& err) {
    // Has to stay ahead of the check, which loads templates and so may meet the game's component
    // types.
    RegisterComponentTypes();
    // Works on a copy, so that adding the resources folder does not change the game's own preload
    // list.
    std::vector<std::string> required = GKIT::ResMan::preloadKeys;
    required.push_back(Engine::Assets::kResourcesFolder);
    // The report gathers the faults of all five functions. Taking CheckTemplatesPresent out would
    // leave CheckLayouts returning on a missing main window without a fault of its own.
    const Engine::AssetCheckReport report =
        Engine::AssetChecker::Check(dir, required, {CheckConfiguration, CheckUIRoot, CheckTemplatesPresent, CheckViews, CheckLayouts});
    for (const auto& e : report.errors) err << "plumory: " << e.Text() << "\n";
    if (!report.Ok()) {
        // Gives "1 fault" but "0 faults" or "2 faults".
        out << "Assets in " << dir << ": " << report.errors.size() << " fault" << (report.errors.size() == 1 ? "" : "s")
            << " (" << report.assets << " assets of " << report.labels << " labels loaded)\n";
        return 1;
    }
    out << "Assets in " << dir << ": " << report.assets << " assets of " << report.labels << " labels, all good\n";
    return 0;
}

int RunAssetCheck(const std::string& dir) { return RunAssetCheck(dir, std::cout, std::cerr); }

bool UseAssetRoot(const std::string& dir) {
    // With an error code the test does not throw, so a path that is missing or cannot be examined
    // ends in the same message as one that is a plain file.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::cerr << "plumory: --assets " << dir << ": no such folder\n";
        return false;
    }
    // Reached only for an existing folder; after a refusal the asset root stays as it was.
    Engine::Assets::Instance().SetRoot(dir);
    return true;
}

}  // namespace Game
