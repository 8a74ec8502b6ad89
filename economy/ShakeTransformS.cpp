#include "economy/ShakeTransformS.h"

#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

void ShakeTransformS::Awake() {
    _startPos = node().position();
}

void ShakeTransformS::OnValidate() {
    if (_delayBetweenShakes > _time) _delayBetweenShakes = _time;
}

void ShakeTransformS::Begin() {
    shaking_ = true;
    _timer = 0.0f;
    Step();
}

void ShakeTransformS::Step() {
    if (_timer < _time) {
        _timer += engine::Time::deltaTime();
        _randomPos = _startPos + engine::Random::insideUnitSphere() * _distance;
        node().setPosition(_randomPos);
        waitLeft_ = _delayBetweenShakes;
        stepFrame_ = engine::Time::frameCount();
        return;
    }
    node().setPosition(_startPos);
    shaking_ = false;
}

void ShakeTransformS::Update() {
    // A step waits at least until the next frame, then for the pause if there is one.
    if (!shaking_ || engine::Time::frameCount() == stepFrame_) return;
    if (waitLeft_ > 0.0f) {
        waitLeft_ -= engine::Time::deltaTime();
        if (waitLeft_ > 0.0f) return;
    }
    Step();
}

// A shake stops with its node; a node deactivated mid-shake stays where the last step put it.
void ShakeTransformS::OnDisable() {
    shaking_ = false;
}
