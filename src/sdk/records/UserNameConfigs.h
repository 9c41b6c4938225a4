#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Game {

class UserNameConfig {
public:
    int id = 0;
    std::optional<std::string> name;
    float money = 0;

    template <class A>
    void Fields(A& a) {
        a("id", id);
        a("name", name);
        a("money", money);
    }
};

// The table of display names and amounts the withdrawal news shows.
class UserNameConfigs {
public:
    std::vector<UserNameConfig> datas;

    // The first row with that id, or none.
    const UserNameConfig* Get(int id) const;
    // Get of a random index in [0, row count) from the engine's generator: finds a row only
    // when the ids run from 0.
    const UserNameConfig* GetRandomConfig() const;

    template <class A>
    void Fields(A& a) {
        a("datas", datas);
    }
};

}  // namespace Game
