#pragma once
// 2D physics on Box2D: one world per scene.
namespace eng {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  // One fixed step: pushes moved transforms into bodies, steps, writes bodies back to
  // transforms and delivers the overlap and collision events of the step.
  void Step(float dt);
};

}  // namespace eng
