/*
 * Gathers the string keys by which assets such as pop-ups are requested, with a few constants for
 * play. It has no state and no functions: the members are compile-time constants in nested
 * structs, so the header can be included in many files without defining anything twice. The keys
 * are plain text that nothing here checks against the assets, so a mistyped one compiles and shows
 * only when it is used.
 */
#pragma once

namespace Game {

// Asset keys and constants shared by many parts of the game.
struct G {
    // A key cannot be worked out from its constant's name, since folders and spellings differ, so
    // an asset that moves needs its text changed here by hand. These are C strings: == between two
    // of them compares pointers, not text.
    struct Address {
        static constexpr const char* WindowGameMain = "game_main/window_game_main";
        static constexpr const char* AtlasGameMain = "game_main/atlas_game_main";
        static constexpr const char* GameBall = "game_main/game_ball";
        static constexpr const char* FxMergeLight = "game_main/fx_merge_light";
        static constexpr const char* FxHammer = "game_main/fx_hammer";
        static constexpr const char* FxBomb = "game_main/fx_bomb";
        // The asset is called target_fx, so a search for fx_bubble does not find it.
        static constexpr const char* FxBubble = "game_main/target_fx";
        static constexpr const char* WindowSuccess = "uipanel/window_success/window_success";
        static constexpr const char* WindowFailure = "uipanel/window_failure/window_failure";
        // Easily confused with PopupHuanChongMoney: this key ends in popup_combine_money but lies
        // in the popup_combo_money folder, while the folder named popup_combine_money holds
        // popup_huanchong_money and its fail form.
        static constexpr const char* PopupCombinMoney = "uipanel/popup_combo_money/popup_combine_money";
        static constexpr const char* PopupSuperMoney = "uipanel/popup_super_money/popup_super_money";
        static constexpr const char* PopupTargetMoney = "uipanel/popup_target_money/popup_target_money";
        static constexpr const char* PopupNewMoney = "uipanel/popup_new_money/popup_new_money";
        static constexpr const char* PopupHuanChongMoney = "uipanel/popup_combine_money/popup_huanchong_money";
        static constexpr const char* PopupHuanChongMoneyFail = "uipanel/popup_combine_money/popup_huanchong_money_fail";
        static constexpr const char* PopupMoney = "uipanel/popup_money/popup_money";
        static constexpr const char* PopupTask = "uipanel/popup_task/popup_task";
        // Lies in the popup_task folder beside PopupTask, not in a folder of its own.
        static constexpr const char* PopupLuckyDraw = "uipanel/popup_task/popup_luckydraw";
        static constexpr const char* PopupWithdrawal = "uipanel/popup_withdrawal/popup_withdrawal";
        static constexpr const char* WithdrawalItem = "uipanel/popup_withdrawal/withdrawalItem";
        static constexpr const char* PopupWithdrawalRecord = "uipanel/popup_withdrawal_record/popup_withdrawal_record";
        static constexpr const char* RecordItem = "uipanel/popup_withdrawal_record/recordItem";
        static constexpr const char* PopupWeixin = "uipanel/popup_weixin/popup_weixin";
        static constexpr const char* PopupMoneySuccess = "uipanel/popup_money_success/popup_money_success";
        static constexpr const char* PopupRules = "uipanel/popup_rules/popup_rules";
        static constexpr const char* PopupFinalReward = "uipanel/popup_finalreward/popup_finalreward";
        static constexpr const char* PopupFinalLottery = "uipanel/popup_finalreward/popup_finalreward_lottery";
        static constexpr const char* PopupFinalAward = "uipanel/popup_finalreward/popup_finalreward_award";
        static constexpr const char* FinalrewardItemLottery = "uipanel/popup_finalreward/finalreward_item_lottery";
        static constexpr const char* LotteryCell = "uipanel/popup_finalreward/lottery_cell";
        static constexpr const char* PopupPrompt = "uipanel/popup_prompt/popup_prompt";
        static constexpr const char* PopupSetting = "uipanel/popup_setting/popup_setting";
        static constexpr const char* PopupRewardProps = "uipanel/popup_reward_props/popup_reward_props";
        static constexpr const char* PopupGuideHand = "uipanel/popup_guide_hand/popup_guide_hand";
        static constexpr const char* PopupGuideWithdraw = "uipanel/popup_guide_hand/popup_guide_withdraw";
        static constexpr const char* PopupGuideBall = "uipanel/popup_guide_ball/popup_guide_ball";
        static constexpr const char* PopupSignIn = "uipanel/popup_sign_in/popup_sign_in";
        static constexpr const char* SigninItem = "uipanel/popup_sign_in/signinItem";
        // The one key directly under uipanel; the others there have a folder in between.
        static constexpr const char* PopupToast = "uipanel/popup_toast";
        // The level scene, with the level-scene number for {0}.
        static constexpr const char* GameLevelFormat = "game_main/game_level_{0}";
    };

    struct InGame {
        // Delay before the close button of the super and target red-packet popups shows.
        static constexpr float redpackageButtonTime = 2.0f;
        // Held as text, so it must be converted before it is compared with an amount as a number.
        static constexpr const char* WithdrawalBalance = "2000";
        static constexpr const char* USERMONEYEVENT = "usermoneyevent";
    };
};

}  // namespace Game
