/*
 * Turns the JSON configuration asset into a GameConfig and keeps the shared instance the game
 * reads. Parse first checks the raw JSON for required members, then lets the engine's field reader
 * fill a Document, then applies the table rules while copying the rows into the result; the first
 * fault ends it with null and a text naming the place. Load replaces the shared instance only
 * after a successful parse, Shared loads it on demand, and ApplyBallScores swaps in a changed copy
 * instead of editing the one in use.
 */
#include "config/GameConfig.h"

#include "engine/assets/JsonAsset.h"
#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "framework/res/ResMan.h"

namespace Game {

const char* const GameConfig::C_ACTIVITY_RULES_DEFAULT =
    "<color=#FB7E3D>活动规则</color>\n"
    "1. 合成小球即可获得红包奖励，红包金额以实际到账为准。\n"
    "2. 提现需满足对应档位的条件，每个档位的次数有限。\n"
    "3. 如发现作弊行为，平台有权取消奖励。";
const char* const GameConfig::C_CASHOUT_INSTARUCTIONS_DEFAULT =
    "<color=#FB7E3D>提现说明</color>\n"
    "1. 提现前请先绑定微信账号。\n"
    "2. 提现申请提交后一般在1-3个工作日内到账。\n"
    "3. 网络异常或账号异常可能导致提现失败，请稍后再试。";

namespace {

using Json = nlohmann::ordered_json;

// The configuration asset as written: each table is {"datas": [rows]}, the curve {"keys": [...]}.
// The engine's field reader maps it; the rules of the tables are a pass of their own below.
template <class Row>
struct Table {
    std::vector<Row> datas;
    // Fields pairs each JSON name with the member it fills, for whatever visitor is passed as `a`;
    // a renamed JSON member has to be renamed here and in RequireMembers.
    template <class A>
    void Fields(A& a) {
        a("datas", datas);
    }
};

// The row types add only the mapping to the public type, no data of their own, so Parse can slice
// them back to the plain type when it copies the tables.
struct BallRow : BallConfig {
    template <class A>
    void Fields(A& a) {
        a("id", id);
        a("value", value);
        a("radius", radius);
        a("color", color);
        a("score", score);
    }
};

struct LevelRow : LevelConfig {
    template <class A>
    void Fields(A& a) {
        a("id", id);
        a("targetValue", targetValue);
        a("dropValues", dropValues);
    }
};

struct UserLevelRow : UserLevelConfig {
    template <class A>
    void Fields(A& a) {
        a("level", level);
        a("value", value);
    }
};

// RequireMembers asks only for time and value, not for the tangents.
struct CurveKey : Engine::AnimationCurve::Key {
    template <class A>
    void Fields(A& a) {
        a("time", time);
        a("value", value);
        a("inTangent", inTangent);
        a("outTangent", outTangent);
    }
};

struct CurveRecord {
    std::vector<CurveKey> keys;
    template <class A>
    void Fields(A& a) {
        a("keys", keys);
    }
};

// The three plain settings are not among the required members, so the initial values here stand
// when the JSON leaves them out.
struct Document {
    bool IsBlankPacket = false;
    int luckydrawTotalScore = 400;
    int luckydrawInitScore = 150;
    Table<BallRow> balls;
    Table<LevelRow> levels;
    Table<UserLevelRow> userLevels;
    CurveRecord BombCurve;
    template <class A>
    void Fields(A& a) {
        a("IsBlankPacket", IsBlankPacket);
        a("luckydrawTotalScore", luckydrawTotalScore);
        a("luckydrawInitScore", luckydrawInitScore);
        a("balls", balls);
        a("levels", levels);
        a("userLevels", userLevels);
        a("BombCurve", BombCurve);
    }
};

// The first fault of a configuration, "<JSON pointer>: <rule>".
struct Fault {
    std::string text;
};

// A failed rule leaves the whole parse by exception, and Parse turns it into its error text. The
// message is built by the caller even when the rule holds.
void Require(bool ok, const std::string& path, const std::string& rule) {
    if (!ok) throw Fault{path + ": " + rule};
}

// Members that must be written (a default would hide a broken table): the tables, and in each
// row what the game cannot do without.
void RequireMembers(const Json& data) {
    auto need = [](const Json& object, const std::string& path, std::initializer_list<const char*> keys) {
        if (!object.is_object()) return;  // the reader names the wrong type
        for (const char* key : keys) Require(object.contains(key), path + "/" + key, "missing");
    };
    auto rows = [&](const char* table, std::initializer_list<const char*> keys) {
        const std::string path = std::string("/") + table;
        const auto t = data.find(table);
        if (t == data.end() || !t->is_object()) return;
        need(*t, path, {"datas"});
        // The need call above has thrown by now if "datas" is absent. Indexing a const JSON object
        // with a missing key is undefined, so the two must stay in this order.
        const Json& list = (*t)["datas"];
        if (!list.is_array()) return;
        // A first ball without a radius is reported as "/balls/datas/0/radius: missing".
        for (size_t i = 0; i < list.size(); ++i) need(list[i], path + "/datas/" + std::to_string(i), keys);
    };
    need(data, "", {"balls", "levels", "userLevels", "BombCurve"});
    rows("balls", {"id", "value", "radius"});
    rows("levels", {"id", "targetValue", "dropValues"});
    rows("userLevels", {"level", "value"});
    if (const auto curve = data.find("BombCurve"); curve != data.end() && curve->is_object()) {
        need(*curve, "/BombCurve", {"keys"});
        const Json& keys = (*curve)["keys"];
        if (keys.is_array())
            for (size_t i = 0; i < keys.size(); ++i) need(keys[i], "/BombCurve/keys/" + std::to_string(i), {"time", "value"});
    }
}

// The rules of the tables, over what the reader gave.
void CheckBalls(const std::vector<BallRow>& rows) {
    Require(rows.size() == static_cast<size_t>(GameConfig::kBallCount), "/balls/datas",
            "needs exactly 11 balls (2 to 2048), found " + std::to_string(rows.size()));
    int expectedValue = 2;
    // Index 2 must hold id 3 and value 8 (2, 4, 8). The row count is checked first, which also
    // keeps the doubling from overflowing on an overlong table.
    for (size_t i = 0; i < rows.size(); ++i, expectedValue *= 2) {
        const std::string path = "/balls/datas/" + std::to_string(i);
        const BallRow& b = rows[i];
        Require(b.id == static_cast<int>(i) + 1, path + "/id", "ball ids run 1 to 11 in order; expected " + std::to_string(i + 1));
        Require(b.value == expectedValue, path + "/value", "ball values double from 2; expected " + std::to_string(expectedValue));
        Require(b.radius > 0, path + "/radius", "a ball needs a positive radius");
        Require(b.score >= 0, path + "/score", "a score cannot be negative");
        const float c[4] = {b.color.r, b.color.g, b.color.b, b.color.a};
        // The index in the path follows the order r, g, b, a, so a bad alpha is reported at
        // /color/3.
        for (size_t k = 0; k < 4; ++k) Require(c[k] >= 0 && c[k] <= 1, path + "/color/" + std::to_string(k), "expected 0..1");
    }
}

// Takes the finished BallConfigs because the value lookup lives there; the balls must be checked
// and copied before this runs.
void CheckLevels(const std::vector<LevelRow>& rows, const BallConfigs& balls) {
    Require(!rows.empty(), "/levels/datas", "the level table cannot be empty");
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string path = "/levels/datas/" + std::to_string(i);
        const LevelRow& l = rows[i];
        Require(l.id == static_cast<int>(i) + 1, path + "/id",
                "level ids run from 1 without gaps; expected " + std::to_string(i + 1));
        Require(balls.GetByValue(l.targetValue) != nullptr, path + "/targetValue",
                std::to_string(l.targetValue) + " is not a ball value");
        Require(!l.dropValues.empty(), path + "/dropValues", "expected a non-empty list of ball values");
        // Each entry must be a ball value, but repeats and any order are accepted.
        for (size_t k = 0; k < l.dropValues.size(); ++k)
            Require(balls.GetByValue(l.dropValues[k]) != nullptr, path + "/dropValues/" + std::to_string(k),
                    std::to_string(l.dropValues[k]) + " is not a ball value");
    }
}

// The first row may start at any level and later rows count up from it. Levels 1, 2, 3 with values
// 0, 100, 100 pass; 0, 100, 90 fails at row 2.
void CheckUserLevels(const std::vector<UserLevelRow>& rows) {
    Require(!rows.empty(), "/userLevels/datas", "the player-level table cannot be empty");
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string path = "/userLevels/datas/" + std::to_string(i);
        if (i > 0) {
            Require(rows[i].level == rows[i - 1].level + 1, path + "/level",
                    "player levels rise by one; expected " + std::to_string(rows[i - 1].level + 1));
            Require(rows[i].value >= rows[i - 1].value, path + "/value",
                    "the experience of a level cannot be below the one before");
        }
        Require(rows[i].value >= 0, path + "/value", "experience cannot be negative");
    }
}

// Times must rise strictly: 0, 0.5, 0.5 is refused at key 2. The values and tangents are not
// limited.
void CheckCurve(const std::vector<CurveKey>& keys) {
    Require(keys.size() >= 2, "/BombCurve/keys", "expected at least two keys");
    for (size_t i = 1; i < keys.size(); ++i)
        Require(keys[i].time > keys[i - 1].time, "/BombCurve/keys/" + std::to_string(i) + "/time", "key times must rise");
}

}  // namespace

// Only the two exception types caught below become a null result; another type would pass through
// to the caller. `error` may be null and is left untouched on success.
std::unique_ptr<GameConfig> GameConfig::Parse(const nlohmann::ordered_json& data, std::string* error) {
    try {
        // Must come first, since RequireMembers passes over anything that is not an object without
        // a word.
        Require(data.is_object(), "", "expected an object");
        RequireMembers(data);
        Document doc;
        static const Engine::JsonReadRules kRules;
        Engine::JsonFieldReader<Json>(data, kRules).Read(data, doc);
        Require(doc.luckydrawTotalScore > 0, "/luckydrawTotalScore", "a draw needs a positive score");
        Require(doc.luckydrawInitScore >= 0, "/luckydrawInitScore", "cannot be negative");
        CheckBalls(doc.balls.datas);
        auto config = std::make_unique<GameConfig>();
        config->IsBlankPacket = doc.IsBlankPacket;
        config->luckydrawTotalScore = doc.luckydrawTotalScore;
        config->luckydrawInitScore = doc.luckydrawInitScore;
        // Copied ahead of the other tables because CheckLevels looks its values up in
        // config->balls.
        config->balls.datas.assign(doc.balls.datas.begin(), doc.balls.datas.end());
        CheckLevels(doc.levels.datas, config->balls);
        CheckUserLevels(doc.userLevels.datas);
        CheckCurve(doc.BombCurve.keys);
        config->levels.datas.assign(doc.levels.datas.begin(), doc.levels.datas.end());
        config->userLevels.datas.assign(doc.userLevels.datas.begin(), doc.userLevels.datas.end());
        config->BombCurve = Engine::AnimationCurve(
            std::vector<Engine::AnimationCurve::Key>(doc.BombCurve.keys.begin(), doc.BombCurve.keys.end()));
        return config;
    } catch (const Fault& f) {
        if (error) *error = f.text;
    } catch (const Engine::JsonMappingError& e) {
        if (error) *error = e.PointerText();
    }
    return nullptr;
}

// Reads the asset anew on each call, so a direct call also discards scores set by ApplyBallScores.
// On failure the former instance stays in place.
std::shared_ptr<const GameConfig> GameConfig::Load() {
    auto asset = GKIT::ResMan::ResourcesLoad<Engine::JsonAsset>(kResourceName);
    if (!asset) {
        Engine::Log::Error("GameConfig: the built-in resource \"GameConfig\" is missing");
        return nullptr;
    }
    std::string error;
    auto config = Parse(asset->Data(), &error);
    if (!config) {
        Engine::Log::Error("GameConfig: " + asset->File() + ": " + error);
        return nullptr;
    }
    _instance = std::move(config);
    return _instance;
}

std::shared_ptr<const GameConfig> GameConfig::Shared() {
    // A failed load leaves the instance empty, so the next call tries, and logs, again.
    if (!_instance) return Load();
    return _instance;
}

// Scores go by row position: scores[0] belongs to ball id 1. A list shorter than the table changes
// nothing, and extra entries are ignored.
void GameConfig::ApplyBallScores(const std::vector<int>& scores) {
    const std::shared_ptr<const GameConfig> current = Shared();
    if (!current || scores.size() < current->balls.datas.size()) return;
    // Whoever still holds the former configuration keeps seeing its old scores; the new ones reach
    // callers that ask Shared again.
    auto next = std::make_shared<GameConfig>(*current);
    for (size_t i = 0; i < next->balls.datas.size(); ++i) next->balls.datas[i].score = scores[i];
    _instance = std::move(next);
}

// Passing null makes the next Shared call load the built-in resource.
void GameConfig::SetInstance(std::shared_ptr<const GameConfig> config) { _instance = std::move(config); }

}  // namespace Game
