#pragma once

#include "engine/core/Object.h"
#include "framework/ui/ViewBase.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Game {

// The balance line of the combine popup: the money, its share of the total in percent and a bar.
class ViewUserMoneyInfo : public ViewBase {
public:
    static constexpr const char* kMoneyFormat = "{0:F2}元";
    static constexpr const char* kPercentFormat = "{0:F2}%";

    void OnCreateOver() override;
    // `money` is held at `total`; a total of 0 or less shows an empty bar.
    void InitWithData(float money, float total);

private:
    Engine::Ref<Engine::Text> _txtMoney, _txtProgress;
    Engine::Ref<Engine::Image> _bar;
};

}  // namespace Game
