#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ui/ViewBase.h"

namespace Engine {
class Node;
}

namespace Game {

// The aiming pointer above the box with its dotted sight line: the dots above the first body
// below the pointer show, the ones below it hide.
class GamePointNodeBase : public ViewBase {
public:
    static constexpr float kDotInterval = 60.0f;
    static constexpr int kDotCount = 49;
    static constexpr float kSightLength = 500.0f;

    // One dot of the sight line and the world height it had when it was made.
    struct DotNode {
        Engine::Ref<Engine::Node> node;
        float y = 0;
        void IsHeight(float h) const;
    };

    void OnCreateOver() override;
    void Init() override;

    void SetAnchorDrop(float y);
    void MovePoint(float x);
    void StopMovePoint();
    // Casts the sight ray down from the pointer's centre and shows the dots above what it hits.
    void RefreshSight();

    bool RootShown() const;
    Engine::Node* PointerCenter() const { return _pointerCenter.Get(); }
    Engine::Node* PointerLeft() const { return _pointerLeft.Get(); }
    Engine::Node* PointerRight() const { return _pointerRight.Get(); }
    const std::vector<DotNode>& Dots() const { return _dots; }

    // Every dot hears the height of what the pointer looks at.
    std::vector<std::function<void(float)>> SetPointerBallHeight;

private:
    void NotifyHeight(float h);

    Engine::Ref<Engine::Node> _root, _pointer, _pointerBall, _pointerLeft, _pointerRight, _pointerCenter, _dotsParent,
        _dot;
    float _dotInterval = kDotInterval;
    float _dotHeight = 0;
    std::vector<DotNode> _dots;
};

}  // namespace Game
