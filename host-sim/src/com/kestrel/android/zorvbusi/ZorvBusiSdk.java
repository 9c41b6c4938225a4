package com.kestrel.android.zorvbusi;

import com.plumory.hostsim.HostSim;

/**
 * The simulated host's business class: every static method of the host contract. Queries answer
 * at once; requests answer later with a message to "ZorvSdkCallback" / "callback".
 */
public final class ZorvBusiSdk {
    private ZorvBusiSdk() {}

    // Red-packet source ids, read by name.
    public static int REWARD_ID_COMBINE = HostSim.SOURCE_COMBINE;
    public static int REWARD_ID_LUCKY = HostSim.SOURCE_LUCKY;
    public static int REWARD_ID_TARGET = HostSim.SOURCE_TARGET;
    public static int REWARD_ID_FLOAT = HostSim.SOURCE_FLOAT;
    public static int REWARD_ID_CD = HostSim.SOURCE_CD;
    public static int REWARD_ID_CRAB = HostSim.SOURCE_CRAB;
    public static int REWARD_ID_NEW = HostSim.SOURCE_NEW;
    public static int REWARD_ID_CLICK = HostSim.SOURCE_CLICK;

    private static HostSim h() { return HostSim.get(); }

    // ---- boolean
    public static boolean isBusiOpen() { return true; }
    public static boolean hasWithdraw() { return h().hasWithdraw(); }
    public static boolean isWXBind() { return h().isWxBound(); }
    public static boolean isProcessIns() { return true; }
    public static boolean hasWDGuide() { return !h().hasWithdraw(); }
    public static boolean withdrawPop() { return true; }
    public static boolean canToadySign() { return h().canSignToday(); }
    public static boolean isShowTask() { return true; }
    public static boolean isShowSign() { return true; }
    public static boolean isShowDraw() { return true; }
    public static boolean isShowClick() { return true; }
    public static boolean isFloatRedPack() { return true; }
    public static boolean getCanLucky() { return h().hasTicket(); }
    public static boolean getOpenTask() { return true; }
    public static boolean getWithdrawGuide() { return !h().hasWithdraw(); }
    public static boolean getFloating() { return true; }
    public static boolean hasFloating() { return true; }

    // ---- int
    public static int syntheticCheck() { return h().syntheticCheck(); }
    public static int getWatermelon() { return h().watermelon(); }
    public static int getNextDrawWatermelon() { return 3; }
    public static int getNextDrawGap() { return 1; }
    public static int getFirstWithdraw() { return HostSim.FIRST_WITHDRAW_PACKETS; }
    public static int getDTSUCCCount() { return h().totalPackets(); }
    public static int getDailyDTSUCCCount() { return h().dailyPackets(); }
    public static int getWithdrawSecondLimit() { return 80; }
    public static int getPropsTime() { return 8; }
    public static int clickReward() { return 10; }
    public static int getCanLuckyCount() { return h().wheelLeft(); }
    public static int getCashDayCount() { return h().cashDayCount(); }
    public static int get2048Count() { return h().count2048(); }
    public static int getScore() { return h().score(); }
    public static int getNextDrawScore() { return 100; }
    public static int getTaskReceive() { return h().taskReceive(); }
    public static int getFloatingTime() { return 20; }
    /** The score of the ball at table position pos (0 is the 2): its value. */
    public static int getBallScore(int pos) { return pos >= 0 && pos < 30 ? 2 << pos : 0; }

    // ---- long (seconds)
    public static long getFloatRewardCD() { return 20; }
    public static long getCDRewardCD() { return 300; }
    public static long getCrabRewardCD() { return 20; }

    // ---- string
    public static String getUserAmount() { return h().userAmount(); }
    public static String getLuckyWithdrawList() { return h().luckyWithdrawList(); }
    public static String getLuckyData() { return h().luckyData(); }
    public static String getGuideBubblesText() { return h().guideText(); }
    public static String getFruitTipText() {
        return "{\"phase\":1,\"firstValue\":\"5\",\"secondValue\":\"0.3\",\"showTime\":30,\"intervalTime\":90}";
    }
    public static String getRotaryTableConfig() { return h().rotaryConfig(); }
    public static String getSignInConfig() { return h().signInConfig(); }
    public static String getTaskList() { return h().taskList(); }
    public static String getFirstWithdrawPrice() { return "0.3"; }

    // ---- answered later, by action
    public static void getRedPacketRewardConfig(int sourceId) { h().redPacketConfig(sourceId); }
    public static void getRedPacketReward(String id, boolean playVideo) { h().redPacketReward(id, playVideo); }
    public static void getNewWithdrawConfig() { h().withdrawConfig(); }
    public static void withdraw(int id) { h().withdraw(id); }
    public static void getWithdrawRecord(int maxId) { h().withdrawRecord(maxId); }
    public static void wxBind() { h().wxBind(); }
    public static void getLuckDrawConfig() { h().luckDrawConfig(); }
    public static void luckDraw(long id) { h().luckDraw(id); }
    public static void startRotaryTableLucky() { h().startWheel(); }
    public static void startSignIn() { h().startSignIn(); }
    public static void report2048() { h().report2048(); }
    public static void onScore(int score) { h().onScore(score); }
    public static void getTaskReward(int taskId) { h().taskReward(taskId); }

    // ---- no answer
    public static void unBindWX() { h().wxUnbind(); }
    public static void reportWatermelon() { h().reportWatermelon(); }
    public static void reportTask(int extNum) { h().reportTask(extNum); }
    public static void openPrivacy() { HostSim.log("openPrivacy: the host would show its privacy page"); }
    public static void openUserService() { HostSim.log("openUserService: the host would show its terms page"); }
    public static void openWithdraw() { HostSim.log("openWithdraw: the host would show its withdrawal page"); }
}
