/*
 * Holds friction and bounciness for the colliders registered as users and pushes each accepted
 * change to them. The setters check first, store second and notify last, so a user reading the
 * material back sees the new value; a refused or unchanged value notifies nobody.
 */
#include "engine/physics/PhysicsMaterial2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"

namespace Engine {

std::shared_ptr<PhysicsMaterial2D> PhysicsMaterial2D::Create(std::string name, float friction, float bounciness) {
    return std::make_shared<PhysicsMaterial2D>(std::move(name), friction, bounciness);
}

// Starts from the defaults and goes through the setters, so a refused argument leaves the default:
// friction -1 gives 0.4.
PhysicsMaterial2D::PhysicsMaterial2D(std::string name, float friction, float bounciness)
    : _name(std::move(name)), _friction(kDefaultFriction), _bounciness(kDefaultBounciness) {
    SetFriction(friction);
    SetBounciness(bounciness);
}

PhysicsMaterial2D::~PhysicsMaterial2D() = default;

void PhysicsMaterial2D::SetFriction(float friction) {
    // The negated test also catches NaN, for which an ordering comparison is false.
    if (!(friction >= 0.0f) || !std::isfinite(friction)) {
        Log::Error("PhysicsMaterial2D \"" + _name + "\": friction " + std::to_string(friction) +
                   " is not a finite value of 0 or more; kept " + std::to_string(_friction));
        return;
    }
    if (friction == _friction) return;
    _friction = friction;
    NotifyUsers();
}

void PhysicsMaterial2D::SetBounciness(float bounciness) {
    if (!std::isfinite(bounciness)) {
        Log::Error("PhysicsMaterial2D \"" + _name + "\": bounciness is not finite; kept " +
                   std::to_string(_bounciness));
        return;
    }
    // 1.7 is stored as 1, and passing 1.7 again then changes nothing.
    bounciness = std::clamp(bounciness, 0.0f, 1.0f);
    if (bounciness == _bounciness) return;
    _bounciness = bounciness;
    NotifyUsers();
}

void PhysicsMaterial2D::AddUser(Collider2D* collider) {
    // Kept free of duplicates, so a change is applied to each collider once.
    if (std::find(_users.begin(), _users.end(), collider) == _users.end()) _users.push_back(collider);
}

void PhysicsMaterial2D::RemoveUser(Collider2D* collider) { std::erase(_users, collider); }

void PhysicsMaterial2D::NotifyUsers() {
    // Index loop: applying a material never adds or removes users, but stay safe if it did.
    for (size_t i = 0; i < _users.size(); ++i) _users[i]->ApplyMaterial();
}

}  // namespace Engine
