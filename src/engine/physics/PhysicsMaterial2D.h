#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Collider2D;

// Friction and bounciness shared by every collider that uses it (an asset, not a component).
// Changing a value updates every such collider and the contacts it is in at once. Where two
// colliders touch, friction combines as the geometric mean and bounciness as the maximum.
class PhysicsMaterial2D {
public:
    static constexpr float kDefaultFriction = 0.4f;
    static constexpr float kDefaultBounciness = 0.0f;

    static std::shared_ptr<PhysicsMaterial2D> Create(std::string name, float friction = kDefaultFriction,
                                                     float bounciness = kDefaultBounciness);
    explicit PhysicsMaterial2D(std::string name, float friction = kDefaultFriction,
                               float bounciness = kDefaultBounciness);
    ~PhysicsMaterial2D();
    PhysicsMaterial2D(const PhysicsMaterial2D&) = delete;
    PhysicsMaterial2D& operator=(const PhysicsMaterial2D&) = delete;

    const std::string& Name() const { return _name; }
    float Friction() const { return _friction; }
    // Negative values are refused (logged); friction is not capped above.
    void SetFriction(float friction);
    float Bounciness() const { return _bounciness; }
    // Clamped to 0..1: above 1 a contact would gain energy on every bounce.
    void SetBounciness(float bounciness);

    size_t UserCount() const { return _users.size(); }

private:
    friend class Collider2D;
    void AddUser(Collider2D* collider);
    void RemoveUser(Collider2D* collider);
    void NotifyUsers();

    std::string _name;
    float _friction;
    float _bounciness;
    std::vector<Collider2D*> _users;  // colliders unregister before they go
};

using PhysicsMaterial2DPtr = std::shared_ptr<PhysicsMaterial2D>;

}  // namespace Engine
