#include "player/UserDataIO.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <utility>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "framework/core/GLog.h"
#include "config/GameConfig.h"

namespace Game {
namespace {

using Json = nlohmann::ordered_json;

UserDataIO::Writer& CurrentWriter() {
    static UserDataIO::Writer writer;
    return writer;
}

bool Write(const std::filesystem::path& path, std::string_view text, std::string* error) {
    if (auto& w = CurrentWriter()) return w(path, text, error);
    return Engine::Files::WriteAtomic(path, text, error);
}

// Numbers past the range of their field are read as the nearest number the field holds, never
// wrapped round; `notes` says which.
void Note(std::vector<std::string>* notes, const char* key, const Json& value, const std::string& readAs) {
    if (notes)
        notes->push_back(std::string("member \"") + key + "\" (" + value.dump() + ") is out of range; read as " + readAs);
}

// Reads an int member when present; a member of another type is a fault.
bool ReadInt(const Json& j, const char* key, int& out, std::string* error, std::vector<std::string>* notes) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_number_integer()) {
        if (error) *error = std::string("member \"") + key + "\" is not a whole number";
        return false;
    }
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (it->is_number_unsigned()) {
        const uint64_t v = it->get<uint64_t>();
        out = v > uint64_t(kMax) ? kMax : static_cast<int>(v);
        if (v > uint64_t(kMax)) Note(notes, key, *it, std::to_string(out));
        return true;
    }
    const int64_t v = it->get<int64_t>();
    out = static_cast<int>(std::clamp<int64_t>(v, kMin, kMax));
    if (v != out) Note(notes, key, *it, std::to_string(out));
    return true;
}

bool ReadText(const Json& j, const char* key, std::string& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) {
        if (error) *error = std::string("member \"") + key + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadFloat(const Json& j, const char* key, float& out, std::string* error, std::vector<std::string>* notes) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_number()) {
        if (error) *error = std::string("member \"") + key + "\" is not a number";
        return false;
    }
    const double v = it->get<double>();
    constexpr float kMax = std::numeric_limits<float>::max();
    if (std::fabs(v) > kMax) {
        out = v < 0 ? -kMax : kMax;
        std::ostringstream text;
        text << out;
        Note(notes, key, *it, text.str());
        return true;
    }
    out = static_cast<float>(v);
    return true;
}

}  // namespace

void UserDataIO::SetWriter(Writer writer) { CurrentWriter() = std::move(writer); }

std::filesystem::path UserDataIO::UserDataSaveDir() {
    const auto dir = Engine::DataDirectory::Get();
    std::string error;
    if (!Engine::Files::EnsureDirectory(dir, &error)) Engine::Log::Error("UserData: " + error);
    return dir;
}

std::filesystem::path UserDataIO::UserDataSaveFile() { return UserDataSaveDir() / SAVED_USER_DATA_NAME; }

std::filesystem::path UserDataIO::UserDataBackupFile() {
    return UserDataSaveDir() / (std::string(SAVED_USER_DATA_NAME) + BACKUP_SUFFIX);
}

UserData UserDataIO::Create() {
    UserData data;
    data.userName = UserData::DEFAULT_USER_NAME;
    data.level = 1;
    data.balls.reserve(20);
    const GameConfig* config = GameConfig::Instance();
    data.luckydrawScore = config ? config->luckydrawInitScore : 150;
    return data;
}

std::string UserDataIO::ToJson(const UserData& data) {
    Json j;
    j["uid"] = data.uid.empty() ? Json(nullptr) : Json(data.uid);
    j["userName"] = data.userName.empty() ? Json(nullptr) : Json(data.userName);
    j["level"] = data.level;
    j["score"] = data.score;
    j["bombNum"] = data.bombNum;
    j["hammerNum"] = data.hammerNum;
    j["luckydrawScore"] = data.luckydrawScore;
    j["userLevel"] = data.userLevel;
    j["userLevelExp"] = data.userLevelExp;
    j["totalGoalNum"] = data.totalGoalNum;
    Json balls = Json::array();
    for (const auto& b : data.balls) {
        Json ball;
        ball["id"] = b.id;
        ball["x"] = b.x;
        ball["y"] = b.y;
        balls.push_back(std::move(ball));
    }
    j["balls"] = std::move(balls);
    return j.dump();
}

std::optional<UserData> UserDataIO::FromJson(std::string_view text, std::string* error,
                                             std::vector<std::string>* notes) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    UserData d;
    if (!ReadText(j, "uid", d.uid, error) || !ReadText(j, "userName", d.userName, error)) return std::nullopt;
    const std::pair<const char*, int UserData::*> ints[] = {
        {"level", &UserData::level},         {"score", &UserData::score},
        {"bombNum", &UserData::bombNum},     {"hammerNum", &UserData::hammerNum},
        {"luckydrawScore", &UserData::luckydrawScore}, {"userLevel", &UserData::userLevel},
        {"userLevelExp", &UserData::userLevelExp},     {"totalGoalNum", &UserData::totalGoalNum},
    };
    for (const auto& [key, field] : ints)
        if (!ReadInt(j, key, d.*field, error, notes)) return std::nullopt;
    auto balls = j.find("balls");
    if (balls != j.end() && !balls->is_null()) {
        if (!balls->is_array()) {
            if (error) *error = "member \"balls\" is not a list";
            return std::nullopt;
        }
        for (size_t i = 0; i < balls->size(); ++i) {
            const Json& b = (*balls)[i];
            UserBallInfo info;
            std::string why = "not an object";
            std::vector<std::string> ballNotes;
            if (!b.is_object() || !ReadInt(b, "id", info.id, &why, &ballNotes) ||
                !ReadFloat(b, "x", info.x, &why, &ballNotes) || !ReadFloat(b, "y", info.y, &why, &ballNotes)) {
                if (error) *error = "balls[" + std::to_string(i) + "]: " + why;
                return std::nullopt;
            }
            if (notes)
                for (auto& n : ballNotes) notes->push_back("balls[" + std::to_string(i) + "]: " + n);
            d.balls.push_back(info);
        }
    }
    if (d.userName.empty()) d.userName = UserData::DEFAULT_USER_NAME;
    return d;
}

std::optional<UserData> UserDataIO::ReadFile(const std::filesystem::path& file, bool& present, std::string& error) {
    std::error_code ec;
    present = std::filesystem::exists(file, ec);
    if (!present) return std::nullopt;
    auto text = Engine::Files::ReadAll(file, &error);
    if (!text) return std::nullopt;
    if (text->find_first_not_of(" \t\r\n") == std::string::npos) {
        error = "the file is empty";
        return std::nullopt;
    }
    std::vector<std::string> notes;
    auto data = FromJson(*text, &error, &notes);
    if (data)
        for (const auto& n : notes) Engine::Log::Warning("UserData: " + file.string() + ": " + n);
    return data;
}

UserData UserDataIO::LoadOrCreat() {
    const auto file = UserDataSaveFile();
    const auto backup = UserDataBackupFile();
    bool mainPresent = false, backupPresent = false;
    std::string mainError, backupError;
    if (auto data = ReadFile(file, mainPresent, mainError)) return *data;
    if (mainPresent) Engine::Log::Error("UserData: " + file.string() + " cannot be read: " + mainError);
    if (auto data = ReadFile(backup, backupPresent, backupError)) {
        if (mainPresent) {
            // Keep the damaged file for a look later; the next save writes a new one.
            auto aside = Engine::Files::SetAside(file);
            Engine::Log::Warning("UserData: using the backup " + backup.string() +
                                 (aside ? "; the damaged file is kept as " + aside->string() : std::string()));
        } else {
            Engine::Log::Warning("UserData: " + file.string() + " is missing; using the backup " + backup.string());
        }
        return *data;
    }
    if (backupPresent) Engine::Log::Error("UserData: the backup " + backup.string() + " cannot be read: " + backupError);
    if (mainPresent) {
        auto aside = Engine::Files::SetAside(file);
        Engine::Log::Error("UserData: starting with a new record" +
                           (aside ? "; the damaged file is kept as " + aside->string() : std::string()));
    }
    return Create();
}

bool UserDataIO::Save(const UserData& data, std::string* error) {
    GKIT::GLog::D(kSaveLine);
    const auto file = UserDataSaveFile();
    const auto backup = UserDataBackupFile();
    std::string why;
    // The file being replaced becomes the backup, but only if it is a good record: a damaged
    // file must never push out the last good backup.
    if (auto current = Engine::Files::ReadAll(file); current && FromJson(*current)) {
        if (!Write(backup, *current, &why))
            Engine::Log::Warning("UserData: the backup " + backup.string() + " was not refreshed: " + why);
    } else if (current && current->find_first_not_of(" \t\r\n") != std::string::npos) {
        // Damaged since it was read (or it could not be set aside then): keep it before it is
        // replaced.
        auto aside = Engine::Files::SetAside(file);
        Engine::Log::Warning("UserData: " + file.string() + " is damaged; " +
                             (aside ? "kept it as " + aside->string() : std::string("could not keep it")) +
                             " before saving");
    }
    if (!Write(file, ToJson(data), &why)) {
        Engine::Log::Error("UserData: cannot save " + file.string() + ": " + why);
        if (error) *error = why;
        return false;
    }
    return true;
}

}  // namespace Game
