/*
 * Checks how JSON text from the host becomes typed records and how records are written back. Most
 * tests pass a literal to a record's Parse, then check the fields and the members derived from
 * them, while others call JsonParser directly for limits and writing. Failure takes two forms:
 * malformed or mistyped text gives no value and an error logged under JsonParser, while empty text
 * gives no value and no log line. Tests that check the log create their LogCapture before the
 * parsing they watch.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "sdk/JsonParser.h"
#include "sdk/records/GUIInfoData.h"
#include "sdk/records/LuckydrawData.h"
#include "sdk/records/PopTaskData.h"
#include "sdk/records/RedPacketData.h"
#include "sdk/records/RotaryTableConfigVO.h"
#include "sdk/records/SigninData.h"
#include "sdk/records/WithdrawData.h"

namespace Game {
namespace {

TEST(JsonParserTest, RedPacketOfferAsTheHostSendsItIgnoresUndeclaredKeys) {
    Engine::LogCapture log;
    const auto data = RedPacketData::Parse(
        R"({"code":"0","config":{"antiMode":false,"configId":"2cb9db66-32ff-4d18-a47f-3593b388202e","hasExtraRewardv2":true,"huanChongStatus":false,"index":0,"isFullVideo":false,"isMoveDown":true,"level":0,"nextLevelTitleCount":0,"realSource":1,"source":1001,"times":0,"type":3,"value":1.87,"withdrawmode":0},"msg":""})");
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->Success());
    EXPECT_EQ(data->msg, "");
    ASSERT_TRUE(data->config);
    EXPECT_EQ(data->config->configId, "2cb9db66-32ff-4d18-a47f-3593b388202e");
    EXPECT_DOUBLE_EQ(data->config->value, 1.87);
    EXPECT_EQ(data->config->realSource, 1);
    EXPECT_EQ(data->config->source, 1001);
    // The text has no showRedUI key, so the field keeps its default.
    EXPECT_FALSE(data->config->showRedUI);
    // The match is exact, uneven separators included: two equals signs follow the boolean values
    // and three follow the others. Booleans print as False, not false.
    EXPECT_EQ(data->config->ToString(),
              "CONFIGID:2cb9db66-32ff-4d18-a47f-3593b388202e===VALUE:1.87===ANTIMODE:False==LEVEL:0===HUANCHONGSTATUS:False==SOURCE:1001");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(JsonParserTest, WithdrawConfigNestsItemsAndIgnoresTheTimeStamp) {
    const auto data = WithdrawData::Parse(
        R"({"code":"0","msg":"","timeStamp":1642513444000,"data":{"daysLogin":2,"tipBarList":["a","b"],"withdrawConfigs":[{"balance":"0.3","daysLogin":0,"daysUp":0,"id":1,"redBeans":3000,"residue":1,"tipBar1":"新人专享，领取5个红包即可提现。","totalDdays":0,"totalLevel":0,"type":1},{"id":2,"residue":-1,"expireTime":1642513444000}]}})");
    ASSERT_TRUE(data && data->data && data->data->withdrawConfigs);
    const auto& items = *data->data->withdrawConfigs;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].balance, "0.3");
    EXPECT_FLOAT_EQ(items[0].redBeans, 3000.0f);
    EXPECT_EQ(items[0].tipBar1, "新人专享，领取5个红包即可提现。");
    // Residues of 1 and -1 both allow a withdrawal, while the default-built item below does not.
    EXPECT_TRUE(items[0].CanWithdraw());
    EXPECT_TRUE(items[1].CanWithdraw());  // -1 is not 0
    // 1642513444000 milliseconds does not fit in 32 bits, so the field needs a wider type.
    EXPECT_EQ(items[1].expireTime, 1642513444000);
    EXPECT_EQ(data->data->daysLogin, 2);
    // Every line gets its own line break, the last one included.
    EXPECT_EQ(data->data->GetTipBar(), "a\r\nb\r\n");
    WithdrawItem none;
    EXPECT_FALSE(none.CanWithdraw());
}

TEST(JsonParserTest, CodeOnlyResultHasNoMessageAndDefaults) {
    const auto r = WithdrawResult::Parse(R"({"code":"0"})");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Success());
    // An absent key leaves msg unset, which callers can tell apart from the empty text that an
    // explicit "msg":"" gives.
    EXPECT_FALSE(r->msg.has_value());
    EXPECT_FALSE(r->refresh);
    const auto failed = WithdrawResult::Parse(R"({"code":"1","msg":"稍后再试","refresh":true})");
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->Success());
    EXPECT_EQ(failed->msg, "稍后再试");
}

TEST(JsonParserTest, KeysMatchExactlyAndCaseSensitively) {
    // Three spellings compete and only taskId, with 1, is taken. Amount does not fill amount,
    // which stays unset.
    const auto t = PopTaskData::Parse(R"({"TaskId":9,"taskid":8,"taskId":1,"Amount":"x"})");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->taskId, 1);
    EXPECT_FALSE(t->amount.has_value());
}

TEST(JsonParserTest, TaskDerivedMembers) {
    // Across this test, status 1 reads as Claimed, 2 as CanClaim and 3 as Normal. Reward type 1
    // marks a withdraw task and 2 does not.
    const auto t = PopTaskData::Parse(R"({"taskId":1,"amount":"0.3","status":2,"extNum":1024,"tagNum":3,"rewardType":1,"nextExtNum":2048})");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Status(), PopTaskStatus::CanClaim);
    EXPECT_TRUE(t->IsWithdrawTask());
    const auto other = PopTaskData::Parse(R"({"status":3,"rewardType":2})");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Status(), PopTaskStatus::Normal);
    EXPECT_FALSE(other->IsWithdrawTask());
    EXPECT_EQ(PopTaskData::Parse(R"({"status":1})")->Status(), PopTaskStatus::Claimed);
}

TEST(JsonParserTest, ArraysAtTheTopParseElementByElement) {
    const auto list = LuckyWithdrawConfig::ParseList(
        R"([{"expireTimeStamp": 1642513444000,"rewardValue":"203"},{"expireTimeStamp": 1642513444000,"rewardValue":"203"}])");
    // The two elements are identical and both must survive, since parsing drops no duplicates.
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].expireTimeStamp, 1642513444000);
    const auto draws = LuckydrawData::GetLuckydrawList(
        R"([{"expireTimeStamp":0,"info":"提现额度","rewardExpire":0,"rewardId":1,"rewardType":2,"rewardValue":"1"}])");
    ASSERT_TRUE(draws);
    ASSERT_EQ(draws->size(), 1u);
    EXPECT_EQ((*draws)[0].info, "提现额度");
    EXPECT_EQ((*draws)[0].rewardType, 2);
}

TEST(JsonParserTest, NumbersConvertIntoTheDeclaredTypes) {
    // A number with a zero fraction, such as 1.0, is accepted for an int, whereas the 2.5 among
    // the malformed cases is refused.
    const auto g = GUIInfoData::Parse(R"({"phase":1.0,"firstValue":"66.5","secondValue":300,"showTime":30,"intervalTime":90})");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->phase, 1);
    EXPECT_EQ(g->secondValue, "300");  // a number where text is declared keeps its written form
    EXPECT_EQ(g->ToString(), "PHASE:1===FIRSTVALUE:66.5===SECONDVALUE:300===SHOWTIME:30===INTERVALTIME:90");
    // The code is a number here and the text "0" in the red packet offer above; both count as
    // success. The whole number 3 also fills a double.
    const auto r = RedPacketRewardData::Parse(R"({"code":0,"amount":3,"realSource":1})");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Success());
    EXPECT_DOUBLE_EQ(r->amount, 3.0);
}

struct RejectCase {
    const char* name;
    const char* json;
};

class JsonParserRejectTest : public testing::TestWithParam<RejectCase> {};

// Each row is parsed as PopTaskData, so the type mismatches depend on taskId and status being ints
// and amount being text there.
TEST_P(JsonParserRejectTest, LogsAndAnswersNothing) {
    Engine::LogCapture log;
    EXPECT_FALSE(PopTaskData::Parse(GetParam().json).has_value());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "JsonParser"));
}

// 4294967296 is 2^32, which would wrap to 0 if it were cut to 32 bits, so it must be refused
// instead. The byte \xff never occurs in valid UTF-8. Each case name becomes part of a test name,
// so it must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Malformed, JsonParserRejectTest,
    testing::Values(RejectCase{"NotJson", "{taskId:1"}, RejectCase{"Truncated", R"({"taskId":1,)"},
                    RejectCase{"ArrayForRecord", "[1,2]"}, RejectCase{"StringForInt", R"({"taskId":"1"})"},
                    RejectCase{"FractionForInt", R"({"taskId":2.5})"}, RejectCase{"IntOverflow", R"({"taskId":4294967296})"},
                    RejectCase{"BoolForInt", R"({"status":true})"}, RejectCase{"ObjectForString", R"({"amount":{}})"},
                    RejectCase{"TrailingGarbage", R"({"taskId":1} x)"}, RejectCase{"InvalidUtf8", "{\"amount\":\"\xff\"}"}),
    [](const auto& info) { return info.param.name; });

TEST(JsonParserTest, EmptyTextAnswersNothingAndLogsNothing) {
    Engine::LogCapture log;
    EXPECT_FALSE(PopTaskData::Parse("").has_value());
    // An unset optional is handled like empty text.
    EXPECT_FALSE(GUIInfoData::Parse(std::optional<std::string>()).has_value());
    EXPECT_FALSE(JsonParser::ToObject("").has_value());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(JsonParserTest, DeepNestingAndHugeTextAreRefused) {
    Engine::LogCapture log;
    auto nested = [](int depth) {
        // A depth of 2 gives "[[]]", so the brackets balance and only the depth can be at fault.
        return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
    };
    // The limit is inclusive: K_MAX_DEPTH levels still parse and one more is refused.
    EXPECT_TRUE(JsonParser::ToObject(nested(JsonParser::K_MAX_DEPTH)).has_value());
    EXPECT_FALSE(JsonParser::ToObject(nested(JsonParser::K_MAX_DEPTH + 1)).has_value());
    EXPECT_FALSE(JsonParser::ToObject(nested(100000)).has_value());
    EXPECT_TRUE(log.Contains("nested deeper"));
    // The value alone uses up the whole limit, so the key, quotes and braces around it push the
    // text over.
    const std::string huge = R"({"amount":")" + std::string(JsonParser::K_MAX_TEXT_BYTES, 'a') + R"("})";
    EXPECT_FALSE(TaskRewardData::Parse(huge).has_value());
    EXPECT_TRUE(log.Contains("over the limit"));
}

TEST(JsonParserTest, ToJsonWritesFieldsInOrder) {
    RotaryTableConfigVO vo;
    vo.dailyLimit = 10;
    vo.luckyDrawList = std::vector<RotaryDrawItem>{{1}, {2}};
    EXPECT_EQ(JsonParser::ToJson(vo), R"({"dailyLimit":10,"luckyDrawList":[{"rewardType":1},{"rewardType":2}]})");
    SignInRewardData s;
    s.code = "0";
    // Unset fields are written as null rather than left out, so the set of keys stays the same.
    EXPECT_EQ(JsonParser::ToJson(s), R"({"code":"0","msg":null,"amount":null})");
    // A record written and read back is the same record.
    const auto again = RotaryTableConfigVO::Parse(JsonParser::ToJson(vo));
    ASSERT_TRUE(again && again->luckyDrawList);
    EXPECT_EQ((*again->luckyDrawList)[1].rewardType, 2);
}

TEST(JsonParserTest, ToJsonOfInvalidTextLogsAndAnswersEmpty) {
    Engine::LogCapture log;
    // One bad byte makes the whole result empty; no partial text comes back.
    EXPECT_EQ(JsonParser::ToJson(std::vector<std::pair<std::string, std::string>>{{"value", "\xff"}}), "");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "JsonParser"));
}

TEST(JsonParserTest, SignInCalendarKeepsDayOrder) {
    // The first entry has tag 1 and the second tag 0, so a parser that sorted by tag would fail
    // here.
    const auto s = SigninData::Parse(R"({"allDays":10,"rewardConfList":[{"rewardType":1,"targetTag":1},{"rewardType":0,"targetTag":0}]})");
    ASSERT_TRUE(s && s->rewardConfList);
    EXPECT_EQ(s->allDays, 10);
    EXPECT_EQ((*s->rewardConfList)[0].targetTag, static_cast<int>(SignInTargetTag::TargetTag1));
    EXPECT_EQ((*s->rewardConfList)[1].rewardType, static_cast<int>(SignInRewardType::RewardType0));
}

}  // namespace
}  // namespace Game
