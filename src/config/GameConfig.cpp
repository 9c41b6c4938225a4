#include "config/GameConfig.h"

#include "engine/assets/JsonAsset.h"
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

// Reads one JSON object, remembering the path for the error text.
class Reader {
public:
    explicit Reader(std::string* error) : _error(error) {}

    bool Fail(const std::string& path, const std::string& message) {
        if (_ok && _error) *_error = path + ": " + message;
        _ok = false;
        return false;
    }
    bool Ok() const { return _ok; }

    const Json* Member(const Json& object, const std::string& path, const char* key, bool required) {
        if (!object.is_object()) {
            Fail(path, "expected an object");
            return nullptr;
        }
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Fail(path + "/" + key, "missing");
            return nullptr;
        }
        return &*it;
    }
    bool Int(const Json& object, const std::string& path, const char* key, int& out, bool required = true) {
        const Json* v = Member(object, path, key, required);
        if (!v) return !required;
        if (!v->is_number_integer()) return Fail(path + "/" + key, "expected a whole number");
        out = v->get<int>();
        return true;
    }
    bool Float(const Json& object, const std::string& path, const char* key, float& out, bool required = true) {
        const Json* v = Member(object, path, key, required);
        if (!v) return !required;
        if (!v->is_number()) return Fail(path + "/" + key, "expected a number");
        out = v->get<float>();
        return true;
    }
    bool Bool(const Json& object, const std::string& path, const char* key, bool& out) {
        const Json* v = Member(object, path, key, false);
        if (!v) return true;
        if (!v->is_boolean()) return Fail(path + "/" + key, "expected true or false");
        out = v->get<bool>();
        return true;
    }
    // The "datas" list of a table.
    const Json* Rows(const Json& root, const char* table) {
        const std::string path = std::string("/") + table;
        const Json* t = Member(root, "", table, true);
        if (!t) return nullptr;
        const Json* rows = Member(*t, path, "datas", true);
        if (!rows) return nullptr;
        if (!rows->is_array()) {
            Fail(path + "/datas", "expected a list of rows");
            return nullptr;
        }
        return rows;
    }

private:
    std::string* _error;
    bool _ok = true;
};

bool ReadBalls(Reader& r, const Json& root, BallConfigs& out) {
    const Json* rows = r.Rows(root, "balls");
    if (!rows) return false;
    if (rows->size() != static_cast<size_t>(GameConfig::kBallCount))
        return r.Fail("/balls/datas", "needs exactly 11 balls (2 to 2048), found " + std::to_string(rows->size()));
    int expectedValue = 2;
    for (size_t i = 0; i < rows->size(); ++i, expectedValue *= 2) {
        const std::string path = "/balls/datas/" + std::to_string(i);
        const Json& row = (*rows)[i];
        BallConfig b;
        if (!r.Int(row, path, "id", b.id) || !r.Int(row, path, "value", b.value) ||
            !r.Float(row, path, "radius", b.radius) || !r.Int(row, path, "score", b.score, false))
            return false;
        if (b.id != static_cast<int>(i) + 1)
            return r.Fail(path + "/id", "ball ids run 1 to 11 in order; expected " + std::to_string(i + 1));
        if (b.value != expectedValue)
            return r.Fail(path + "/value", "ball values double from 2; expected " + std::to_string(expectedValue));
        if (!(b.radius > 0)) return r.Fail(path + "/radius", "a ball needs a positive radius");
        if (b.score < 0) return r.Fail(path + "/score", "a score cannot be negative");
        if (const Json* c = r.Member(row, path, "color", false)) {
            if (!c->is_array() || c->size() != 4)
                return r.Fail(path + "/color", "expected [r, g, b, a] in 0..1");
            float v[4];
            for (size_t k = 0; k < 4; ++k) {
                if (!(*c)[k].is_number()) return r.Fail(path + "/color/" + std::to_string(k), "expected a number");
                v[k] = (*c)[k].get<float>();
                if (v[k] < 0 || v[k] > 1) return r.Fail(path + "/color/" + std::to_string(k), "expected 0..1");
            }
            b.color = Engine::Color{v[0], v[1], v[2], v[3]};
        }
        out.datas.push_back(b);
    }
    return true;
}

bool ReadLevels(Reader& r, const Json& root, const BallConfigs& balls, LevelConfigs& out) {
    const Json* rows = r.Rows(root, "levels");
    if (!rows) return false;
    if (rows->empty()) return r.Fail("/levels/datas", "the level table cannot be empty");
    for (size_t i = 0; i < rows->size(); ++i) {
        const std::string path = "/levels/datas/" + std::to_string(i);
        const Json& row = (*rows)[i];
        LevelConfig l;
        if (!r.Int(row, path, "id", l.id) || !r.Int(row, path, "targetValue", l.targetValue)) return false;
        if (l.id != static_cast<int>(i) + 1)
            return r.Fail(path + "/id", "level ids run from 1 without gaps; expected " + std::to_string(i + 1));
        if (!balls.GetByValue(l.targetValue))
            return r.Fail(path + "/targetValue", std::to_string(l.targetValue) + " is not a ball value");
        const Json* drops = r.Member(row, path, "dropValues", true);
        if (!drops) return false;
        if (!drops->is_array() || drops->empty())
            return r.Fail(path + "/dropValues", "expected a non-empty list of ball values");
        for (size_t k = 0; k < drops->size(); ++k) {
            const std::string at = path + "/dropValues/" + std::to_string(k);
            if (!(*drops)[k].is_number_integer()) return r.Fail(at, "expected a whole number");
            const int v = (*drops)[k].get<int>();
            if (!balls.GetByValue(v)) return r.Fail(at, std::to_string(v) + " is not a ball value");
            l.dropValues.push_back(v);
        }
        out.datas.push_back(std::move(l));
    }
    return true;
}

bool ReadUserLevels(Reader& r, const Json& root, UserLevelConfigs& out) {
    const Json* rows = r.Rows(root, "userLevels");
    if (!rows) return false;
    if (rows->empty()) return r.Fail("/userLevels/datas", "the player-level table cannot be empty");
    for (size_t i = 0; i < rows->size(); ++i) {
        const std::string path = "/userLevels/datas/" + std::to_string(i);
        UserLevelConfig u;
        if (!r.Int((*rows)[i], path, "level", u.level) || !r.Int((*rows)[i], path, "value", u.value)) return false;
        if (!out.datas.empty() && u.level != out.datas.back().level + 1)
            return r.Fail(path + "/level", "player levels rise by one; expected " + std::to_string(out.datas.back().level + 1));
        if (!out.datas.empty() && u.value < out.datas.back().value)
            return r.Fail(path + "/value", "the experience of a level cannot be below the one before");
        if (u.value < 0) return r.Fail(path + "/value", "experience cannot be negative");
        out.datas.push_back(u);
    }
    return true;
}

bool ReadCurve(Reader& r, const Json& root, Engine::AnimationCurve& out) {
    const Json* curve = r.Member(root, "", "BombCurve", true);
    if (!curve) return false;
    const Json* keys = r.Member(*curve, "/BombCurve", "keys", true);
    if (!keys) return false;
    if (!keys->is_array() || keys->size() < 2) return r.Fail("/BombCurve/keys", "expected at least two keys");
    std::vector<Engine::AnimationCurve::Key> list;
    for (size_t i = 0; i < keys->size(); ++i) {
        const std::string path = "/BombCurve/keys/" + std::to_string(i);
        Engine::AnimationCurve::Key k;
        if (!r.Float((*keys)[i], path, "time", k.time) || !r.Float((*keys)[i], path, "value", k.value) ||
            !r.Float((*keys)[i], path, "inTangent", k.inTangent, false) ||
            !r.Float((*keys)[i], path, "outTangent", k.outTangent, false))
            return false;
        if (!list.empty() && !(k.time > list.back().time)) return r.Fail(path + "/time", "key times must rise");
        list.push_back(k);
    }
    out = Engine::AnimationCurve(std::move(list));
    return true;
}

}  // namespace

std::unique_ptr<GameConfig> GameConfig::Parse(const nlohmann::ordered_json& data, std::string* error) {
    Reader r(error);
    if (!data.is_object()) {
        r.Fail("", "expected an object");
        return nullptr;
    }
    auto config = std::make_unique<GameConfig>();
    if (!r.Bool(data, "", "IsBlankPacket", config->IsBlankPacket) ||
        !r.Int(data, "", "luckydrawTotalScore", config->luckydrawTotalScore, false) ||
        !r.Int(data, "", "luckydrawInitScore", config->luckydrawInitScore, false))
        return nullptr;
    if (config->luckydrawTotalScore <= 0) {
        r.Fail("/luckydrawTotalScore", "a draw needs a positive score");
        return nullptr;
    }
    if (config->luckydrawInitScore < 0) {
        r.Fail("/luckydrawInitScore", "cannot be negative");
        return nullptr;
    }
    if (!ReadBalls(r, data, config->balls) || !ReadLevels(r, data, config->balls, config->levels) ||
        !ReadUserLevels(r, data, config->userLevels) || !ReadCurve(r, data, config->BombCurve))
        return nullptr;
    return config;
}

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
    if (!_instance) return Load();
    return _instance;
}

void GameConfig::ApplyBallScores(const std::vector<int>& scores) {
    const std::shared_ptr<const GameConfig> current = Shared();
    if (!current || scores.size() < current->balls.datas.size()) return;
    auto next = std::make_shared<GameConfig>(*current);
    for (size_t i = 0; i < next->balls.datas.size(); ++i) next->balls.datas[i].score = scores[i];
    _instance = std::move(next);
}

void GameConfig::SetInstance(std::shared_ptr<const GameConfig> config) { _instance = std::move(config); }

}  // namespace Game
