#pragma once

#include "engine/core/Tween.h"

namespace Engine {

class Node;

// Components whose alpha or fill amount can be tweened (graphics, canvas groups, filled images).
class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

class FillTarget {
public:
    virtual ~FillTarget() = default;
    virtual float GetFillAmount() const = 0;
    virtual void SetFillAmount(float amount) = 0;
};

enum class RotateMode {
    Fast,           // the shortest way to the end angle
    FastBeyond360,  // the full difference: 720 degrees turns twice
};

// Node shortcuts. Each tween targets its node (or component), dies with it and is killed by
// Tweens::Kill(node). A null node gives an empty handle.
Tween DOLocalMove(Node* node, Vec3 to, float duration);
Tween DOLocalMoveX(Node* node, float to, float duration);
Tween DOLocalMoveY(Node* node, float to, float duration);
Tween DOMove(Node* node, Vec3 worldTo, float duration);
Tween DOMoveX(Node* node, float worldTo, float duration);
Tween DOMoveY(Node* node, float worldTo, float duration);
Tween DOAnchorPos(Node* node, Vec2 to, float duration);
Tween DOAnchorPosX(Node* node, float to, float duration);
Tween DOAnchorPosY(Node* node, float to, float duration);
Tween DOScale(Node* node, Vec3 to, float duration);
Tween DOScale(Node* node, float to, float duration);
Tween DORotate(Node* node, float toDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween DOSizeDelta(Node* node, Vec2 to, float duration);
// Fades the first alpha target on the node.
Tween DOFade(Node* node, float to, float duration);
Tween DOFade(AlphaTarget* target, float to, float duration);
Tween DOFillAmount(FillTarget* target, float to, float duration);
// Jumps in `numJumps` arcs of height `power` to the end position.
Tween DOLocalJump(Node* node, Vec3 to, float power, int numJumps, float duration);
Tween DOJump(Node* node, Vec3 worldTo, float power, int numJumps, float duration);
// Kills the tweens of a node or component; returns how many.
int DOKill(Object* target, bool complete = false);

}  // namespace Engine
