/*
 * Builds a walled box with balls in the physics world and records the contact calls a node
 * receives. Board hangs its nodes under one root and keeps plain pointers to them without
 * destroying them, so it must not be used after its Runtime has ended. A test creates the Runtime
 * first, then the Board, and adds a Recorder to the nodes whose contacts it wants to follow.
 */
#pragma once

// A box like the game's board: static floor and walls, balls of the game's materials.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactReceiver2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace PhysicsTest {

// Writes down every contact call it gets, as "enter:floor", "stay:floor", "exit:-" ...
class Recorder : public Engine::ContactReceiver2D {
public:
    std::vector<std::string> calls;
    std::vector<Engine::Collision2D> enters;

    // A collider that is null or has no node is written as "-", so a contact whose other side is
    // gone can still be recorded.
    static std::string NameOf(Engine::Collider2D* c) { return c && c->GetNode() ? c->GetNode()->Name() : "-"; }
    void OnCollisionEnter2D(const Engine::Collision2D& c) override {
        calls.push_back("enter:" + NameOf(c.Collider()));
        enters.push_back(c);
    }
    void OnCollisionStay2D(const Engine::Collision2D& c) override { calls.push_back("stay:" + NameOf(c.Collider())); }
    void OnCollisionExit2D(const Engine::Collision2D& c) override { calls.push_back("exit:" + NameOf(c.Collider())); }
    void OnTriggerEnter2D(Engine::Collider2D* o) override { calls.push_back("tenter:" + NameOf(o)); }
    void OnTriggerStay2D(Engine::Collider2D* o) override { calls.push_back("tstay:" + NameOf(o)); }
    void OnTriggerExit2D(Engine::Collider2D* o) override { calls.push_back("texit:" + NameOf(o)); }

    // Matches the whole text, so "enter:wall_ground" counts enters with that node alone.
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
    // The calls with repeated stays folded: enter:floor stay*:floor exit:floor.
    std::vector<std::string> Folded() const {
        std::vector<std::string> out;
        for (const auto& c : calls) {
            // rfind(text, 0) == 0 tests for a prefix. Trigger stays start with "tstay:" and are
            // therefore not folded.
            std::string f = c.rfind("stay:", 0) == 0 ? "stay*:" + c.substr(5) : c;
            // Only a stay equal to the entry just before it is left out. Stays with a, b and a
            // again remain three entries, and repeated enters are all kept.
            if (out.empty() || out.back() != f || f.rfind("stay*", 0) != 0) out.push_back(f);
        }
        return out;
    }
};

struct Board {
    static constexpr float kHeight = 1500;
    static constexpr float kWall = 100;  // wall and floor thickness

    float width;
    Engine::Node* root;
    Engine::Node* floor;
    // The numbers are friction and bounciness, in that order.
    Engine::PhysicsMaterial2DPtr ground = Engine::PhysicsMaterial2D::Create("ground", 1.0f, 0.0f);
    Engine::PhysicsMaterial2DPtr ball = Engine::PhysicsMaterial2D::Create("ball", 0.2f, 0.45f);
    std::vector<Engine::Node*> balls;

    // A box `width` wide and kHeight tall whose inside starts at (0, 0).
    explicit Board(float width_) : width(width_) {
        root = Engine::Node::Create("board");
        // For a width of 1000 the floor is centred at (500, -50) and 1200 wide: its top lies at y
        // = 0 and it reaches under both walls, which closes the corners. There is no lid.
        floor = Wall("wall_ground", {width / 2, -kWall / 2}, {width + 2 * kWall, kWall});
        Wall("wall_left", {-kWall / 2, kHeight / 2}, {kWall, kHeight});
        Wall("wall_right", {width + kWall / 2, kHeight / 2}, {kWall, kHeight});
    }

    // No Rigidbody2D is added, and a collider without one is static.
    Engine::Node* Wall(const std::string& name, Engine::Vec2 centre, Engine::Vec2 size) {
        Engine::Node* n = Engine::Node::Create(name, root);
        n->SetLocalPosition({centre});
        auto* box = n->AddComponent<Engine::BoxCollider2D>();
        box->SetSize(size);
        box->SetSharedMaterial(ground);
        return n;
    }

    Engine::Node* Ball(Engine::Vec2 at, float radius, const std::string& name = "") {
        // The default name uses the number of balls so far, ball_0 for the first; a ball with a
        // given name counts too.
        Engine::Node* n = Engine::Node::Create(name.empty() ? "ball_" + std::to_string(balls.size()) : name, root);
        n->SetLocalPosition({at});
        auto* body = n->AddComponent<Engine::Rigidbody2D>();
        body->SetGravityScale(8);
        body->SetMass(1);
        // The material is set on the body and not on the circle; contacts of the ball still use
        // its friction and bounciness.
        body->SetSharedMaterial(ball);
        n->AddComponent<Engine::CircleCollider2D>()->SetRadius(radius);
        balls.push_back(n);
        return n;
    }

    // Drops `count` balls of radius 40 to 200 at random x, one every 0.3 s.
    void Drop(Engine::Runtime& runtime, int count, unsigned seed = 7) {
        // A fixed seed makes the generator repeat its sequence, so a failing run can be repeated.
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> radius(40, 200);
        for (int i = 0; i < count; ++i) {
            const float r = radius(rng);
            // Keeps the whole ball between the walls: radius 200 in a width of 1000 gives x from
            // 200 to 800. The width must be at least 400 for the largest ball.
            std::uniform_real_distribution<float> x(r, width - r);
            Ball({x(rng), kHeight - r}, r);
            runtime.RunFor(0.3);
        }
    }

    static Engine::Rigidbody2D* Body(Engine::Node* n) { return n->GetComponent<Engine::Rigidbody2D>(); }
    static float Radius(Engine::Node* n) { return n->GetComponent<Engine::CircleCollider2D>()->Radius(); }
};

}  // namespace PhysicsTest
