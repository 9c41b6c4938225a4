/*
 * Loads and saves the player record as one JSON file with a backup beside it. LoadOrCreat tries
 * the main file, then the backup, then Create, and each file goes through ReadFile and FromJson.
 * Save uses FromJson again to judge the file it is about to replace, refreshes the backup from it,
 * and then writes the text made by ToJson. Both writes go through one shared, replaceable writer,
 * so a test can make either of them fail.
 */
#include "player/UserDataIO.h"

#include <utility>

#include "engine/core/Files.h"
#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "framework/core/GLog.h"
#include "config/GameConfig.h"

namespace Game {
namespace {

using Json = nlohmann::ordered_json;

// The function-local static is built on the first call, so SetWriter works whatever the order in
// which globals are set up. It starts empty, which Write takes as the sign to use the normal
// atomic replacement; setting an empty Writer brings that back.
UserDataIO::Writer& CurrentWriter() {
    static UserDataIO::Writer writer;
    return writer;
}

bool Write(const std::filesystem::path& path, std::string_view text, std::string* error) {
    if (auto& w = CurrentWriter()) return w(path, text, error);
    return Engine::Files::WriteAtomic(path, text, error);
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

// Counts not set here stay at the zero that UserData gives them. Without a config instance the
// lucky draw score falls back to 150.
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
    // ordered_json keeps the order of insertion, so the order of these assignments is the order in
    // the file. A member added here needs its line in UserData::Fields as well, or it is written
    // but not read back.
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
    // The last argument turns the parser's exceptions off: bad text comes back as a discarded
    // value, which the next test catches.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    // Numbers past the range of their member are read as the nearest number it holds, never
    // wrapped round, and noted; a member of another type makes the file unreadable.
    std::vector<std::string> clamps;
    const Engine::JsonReadRules rules{.clampNumbers = true, .notes = &clamps};
    // Reading starts from a default UserData, not from Create, so the text {} gives level 0 and no
    // balls, with only the name filled in below.
    UserData d;
    try {
        Engine::JsonFieldReader<Json>(j, rules).Read(j, d);
    } catch (const Engine::JsonMappingError& e) {
        if (error) *error = e.DottedText();
        return std::nullopt;
    }
    // Reached only after a full read, so a rejected text adds no notes.
    if (notes) notes->insert(notes->end(), clamps.begin(), clamps.end());
    if (d.userName.empty()) d.userName = UserData::DEFAULT_USER_NAME;
    return d;
}

std::optional<UserData> UserDataIO::ReadFile(const std::filesystem::path& file, bool& present, std::string& error) {
    std::error_code ec;
    // With an error code passed in, a failed lookup counts as absent instead of throwing.
    // LoadOrCreat uses this flag to tell a missing file from a damaged one.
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

// A missing or blank current file matches neither branch below, so the backup is left as it was
// and only the main file is written.
bool UserDataIO::Save(const UserData& data, std::string* error) {
    GKIT::GLog::D(kSaveLine);
    const auto file = UserDataSaveFile();
    const auto backup = UserDataBackupFile();
    std::string why;
    // The file being replaced becomes the backup, but only if it is a good record: a damaged
    // file must never push out the last good backup.
    if (auto current = Engine::Files::ReadAll(file); current && FromJson(*current)) {
        // A backup that cannot be refreshed is only a warning: the new record is still written
        // below.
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
    // The main file is written last, after its old content has been copied or set aside, because
    // this step replaces that content.
    if (!Write(file, ToJson(data), &why)) {
        Engine::Log::Error("UserData: cannot save " + file.string() + ": " + why);
        if (error) *error = why;
        return false;
    }
    return true;
}

}  // namespace Game
