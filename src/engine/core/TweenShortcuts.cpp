/*
 * Builds ready-made tweens for a node's position, scale, rotation and size, and for alpha and fill
 * values. Each shortcut checks its target first and returns an empty handle, on which calls do
 * nothing, when there is none. Most wrap a getter and a setter in Tweens::To and then set the
 * target; rotation and jumps build their own core, because they change how the value is computed.
 * The lambdas hold raw pointers, so the target set on the tween matters: the manager and sequences
 * look at it before each step and drop the tween once it has gone.
 */
#include "engine/core/TweenShortcuts.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/TweenCore.h"

namespace Engine {
namespace {

// Ties the tween to the object its lambdas use, which also lets DOKill find it. The copy returned
// refers to the same core.
Tween Targeted(Tween t, Object* target) {
    t.SetTarget(target);
    return t;
}

bool Check(const void* p, const char* what) {
    if (p) return true;
    Log::Warning(std::string(what) + ": no target; nothing tweened");
    return false;
}

// Rotation about z; Fast takes the shortest way, FastBeyond360 the whole difference.
struct RotateCore : ValueTween<float> {
    RotateMode mode = RotateMode::Fast;
    void Begin() override {
        ValueTween<float>::Begin();
        // A relative rotation is left as it is, since its end value is already the amount to turn.
        if (mode == RotateMode::Fast && !relative) {
            // Reduces the turn to between -180 and 180 degrees. From 350 to 10 the change is -340,
            // which becomes 20, so the rotation runs up to 370, the same angle as 10. A change of
            // 540 becomes 180.
            float d = std::fmod(_change, 360.0f);
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            _change = d;
        }
    }
};

// Moves to the end position while hopping in arcs.
struct JumpCore : TweenCore {
    std::function<Vec3()> getter;
    std::function<void(Vec3)> setter;
    Vec3 end;
    float power = 0;
    int jumps = 1;
    Vec3 start;
    // Begin and Evaluate call the getter and setter without a test, so both must be set before the
    // tween is registered, as Jump does.
    void Begin() override { start = getter(); }
    void Evaluate(double position, bool) override {
        const float t = Eased(Progress(position));
        Vec3 p = Vec3::Lerp(start, end, t);
        // At both ends the point lies exactly on the start or end position. An ease that
        // overshoots gives t outside this range, and no arc is added there.
        if (t > 0 && t < 1) {
            // The fraction u runs from 0 to 1 within each hop, and 4 * u * (1 - u) is a parabola
            // that peaks at 1 in its middle. With 2 jumps, t = 0.25 gives u = 0.5 and the full
            // power as height, and t = 0.5 gives u = 0, back on the straight line.
            const float u = t * jumps - std::floor(t * jumps);
            p.y += power * 4 * u * (1 - u);
        }
        setter(p);
    }
};

// Expects a node that has passed Check, since the lambdas use it untested. The world flag picks
// one coordinate space for reading and writing alike; mixing them would start the jump from the
// wrong place.
Tween Jump(Node* node, Vec3 to, float power, int numJumps, float duration, bool world) {
    auto core = std::make_shared<JumpCore>();
    if (world) {
        core->getter = [node] { return node->WorldPosition(); };
        core->setter = [node](Vec3 v) { node->SetWorldPosition(v); };
    } else {
        core->getter = [node] { return node->LocalPosition(); };
        core->setter = [node](Vec3 v) { node->SetLocalPosition(v); };
    }
    core->end = to;
    core->power = power;
    // Fewer than one jump counts as one, so there is at least one arc.
    core->jumps = numJumps < 1 ? 1 : numJumps;
    core->duration = duration > 0 ? duration : 0;
    core->SetTarget(node);
    return Tweens::Register(core);
}

}  // namespace

Tween DOLocalMove(Node* node, Vec3 to, float duration) {
    if (!Check(node, "DOLocalMove")) return {};
    return Targeted(Tweens::To([node] { return node->LocalPosition(); }, [node](Vec3 v) { node->SetLocalPosition(v); },
                               to, duration),
                    node);
}

Tween DOLocalMoveX(Node* node, float to, float duration) {
    if (!Check(node, "DOLocalMoveX")) return {};
    return Targeted(Tweens::To([node] { return node->LocalPosition().x; },
                               [node](float x) {
                                   // The position is read again at each step and only x is
                                   // replaced, so another tween or other code can move y and z at
                                   // the same time.
                                   Vec3 p = node->LocalPosition();
                                   p.x = x;
                                   node->SetLocalPosition(p);
                               },
                               to, duration),
                    node);
}

Tween DOLocalMoveY(Node* node, float to, float duration) {
    if (!Check(node, "DOLocalMoveY")) return {};
    return Targeted(Tweens::To([node] { return node->LocalPosition().y; },
                               [node](float y) {
                                   Vec3 p = node->LocalPosition();
                                   p.y = y;
                                   node->SetLocalPosition(p);
                               },
                               to, duration),
                    node);
}

Tween DOMove(Node* node, Vec3 worldTo, float duration) {
    if (!Check(node, "DOMove")) return {};
    return Targeted(Tweens::To([node] { return node->WorldPosition(); }, [node](Vec3 v) { node->SetWorldPosition(v); },
                               worldTo, duration),
                    node);
}

Tween DOMoveX(Node* node, float worldTo, float duration) {
    if (!Check(node, "DOMoveX")) return {};
    return Targeted(Tweens::To([node] { return node->WorldPosition().x; },
                               [node](float x) {
                                   // Read again in world space at each step, so y and z keep the
                                   // values they have at that moment, even when a parent has moved
                                   // the node.
                                   Vec3 p = node->WorldPosition();
                                   p.x = x;
                                   node->SetWorldPosition(p);
                               },
                               worldTo, duration),
                    node);
}

Tween DOMoveY(Node* node, float worldTo, float duration) {
    if (!Check(node, "DOMoveY")) return {};
    return Targeted(Tweens::To([node] { return node->WorldPosition().y; },
                               [node](float y) {
                                   Vec3 p = node->WorldPosition();
                                   p.y = y;
                                   node->SetWorldPosition(p);
                               },
                               worldTo, duration),
                    node);
}

Tween DOAnchorPos(Node* node, Vec2 to, float duration) {
    if (!Check(node, "DOAnchorPos")) return {};
    return Targeted(Tweens::To([node] { return node->AnchoredPosition(); },
                               [node](Vec2 v) { node->SetAnchoredPosition(v); }, to, duration),
                    node);
}

Tween DOAnchorPosX(Node* node, float to, float duration) {
    if (!Check(node, "DOAnchorPosX")) return {};
    // Takes y from the node at each step, so it can run beside DOAnchorPosY without the two
    // undoing each other.
    return Targeted(Tweens::To([node] { return node->AnchoredPosition().x; },
                               [node](float x) { node->SetAnchoredPosition({x, node->AnchoredPosition().y}); }, to,
                               duration),
                    node);
}

Tween DOAnchorPosY(Node* node, float to, float duration) {
    if (!Check(node, "DOAnchorPosY")) return {};
    return Targeted(Tweens::To([node] { return node->AnchoredPosition().y; },
                               [node](float y) { node->SetAnchoredPosition({node->AnchoredPosition().x, y}); }, to,
                               duration),
                    node);
}

Tween DOScale(Node* node, Vec3 to, float duration) {
    if (!Check(node, "DOScale")) return {};
    return Targeted(
        Tweens::To([node] { return node->LocalScale(); }, [node](Vec3 v) { node->SetLocalScale(v); }, to, duration),
        node);
}

// Uses the same scale on all three axes; the null check happens in the overload it calls.
Tween DOScale(Node* node, float to, float duration) { return DOScale(node, Vec3{to, to, to}, duration); }

Tween DORotate(Node* node, float toDegrees, float duration, RotateMode mode) {
    if (!Check(node, "DORotate")) return {};
    // Builds the core directly because mode must be set on it and a Tween handle has no setter for
    // that. SetTarget is called on the core for the same reason Targeted calls it on a handle.
    auto core = std::make_shared<RotateCore>();
    core->getter = [node] { return node->LocalRotation(); };
    core->setter = [node](float r) { node->SetLocalRotation(r); };
    core->endValue = toDegrees;
    core->mode = mode;
    core->duration = duration > 0 ? duration : 0;
    core->SetTarget(node);
    return Tweens::Register(core);
}

Tween DOSizeDelta(Node* node, Vec2 to, float duration) {
    if (!Check(node, "DOSizeDelta")) return {};
    return Targeted(
        Tweens::To([node] { return node->SizeDelta(); }, [node](Vec2 v) { node->SetSizeDelta(v); }, to, duration),
        node);
}

Tween DOFade(Node* node, float to, float duration) {
    if (!Check(node, "DOFade")) return {};
    // The tween is tied to the component found here, not to the node. If it is a Component,
    // SetTarget also records its node, so DOKill on the node still ends the fade.
    auto* target = node->GetComponent<AlphaTarget>();
    if (!target) {
        Log::Warning("DOFade: \"" + node->Path() + "\" has nothing with an alpha; nothing tweened");
        return {};
    }
    return DOFade(target, to, duration);
}

// The cast finds the Object that the same instance also is. If it is not one, the result is null
// and the tween has no target, so the caller must then keep the instance alive for as long as the
// tween runs.
Tween DOFade(AlphaTarget* target, float to, float duration) {
    if (!Check(target, "DOFade")) return {};
    return Targeted(Tweens::To([target] { return target->GetAlpha(); }, [target](float a) { target->SetAlpha(a); }, to,
                               duration),
                    dynamic_cast<Object*>(target));
}

Tween DOFillAmount(FillTarget* target, float to, float duration) {
    if (!Check(target, "DOFillAmount")) return {};
    // Reads and writes through the FillTarget interface, with the same cast and the same rule on
    // lifetime as DOFade.
    return Targeted(Tweens::To([target] { return target->GetFillAmount(); },
                               [target](float f) { target->SetFillAmount(f); }, to, duration),
                    dynamic_cast<Object*>(target));
}

Tween DOLocalJump(Node* node, Vec3 to, float power, int numJumps, float duration) {
    if (!Check(node, "DOLocalJump")) return {};
    return Jump(node, to, power, numJumps, duration, false);
}

Tween DOJump(Node* node, Vec3 worldTo, float power, int numJumps, float duration) {
    if (!Check(node, "DOJump")) return {};
    return Jump(node, worldTo, power, numJumps, duration, true);
}

// Returns how many tweens were killed; a null target gives 0. With complete set, each one jumps to
// its end before it dies.
int DOKill(Object* target, bool complete) { return Tweens::Kill(target, complete); }

}  // namespace Engine
