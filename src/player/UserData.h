#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Game {

// A ball lying on the board at the last save: its ball-table id and local board position.
struct UserBallInfo {
    int id = 0;
    float x = 0;
    float y = 0;

    template <class A>
    void Fields(A& a) {
        a("id", id);
        a("x", x);
        a("y", y);
    }

    Engine::Vec2 GetLocalPosition() const { return {x, y}; }
    void SetLocalPosition(Engine::Vec2 p) {
        x = p.x;
        y = p.y;
    }
    bool operator==(const UserBallInfo&) const = default;
};

// The persisted player record. The save file lists the members in this order.
struct UserData {
    static constexpr const char* DEFAULT_USER_NAME = "User01";

    std::string uid;  // never set by the game; written as null while empty
    std::string userName;
    int level = 0;
    int score = 0;
    int bombNum = 0;
    int hammerNum = 0;
    int luckydrawScore = 0;
    int userLevel = 0;
    int userLevelExp = 0;
    int totalGoalNum = 0;  // 2048 balls made
    // A record read from a file without a ball list has an empty one.
    std::vector<UserBallInfo> balls;

    // The members the save file holds, read by the engine's field reader (the file itself is
    // written by UserDataIO, which writes an empty text as null).
    template <class A>
    void Fields(A& a) {
        a("uid", uid);
        a("userName", userName);
        a("level", level);
        a("score", score);
        a("bombNum", bombNum);
        a("hammerNum", hammerNum);
        a("luckydrawScore", luckydrawScore);
        a("userLevel", userLevel);
        a("userLevelExp", userLevelExp);
        a("totalGoalNum", totalGoalNum);
        a("balls", balls);
    }

    bool operator==(const UserData&) const = default;
};

}  // namespace Game
