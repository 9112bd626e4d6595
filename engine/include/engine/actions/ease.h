#pragma once
// Eases: an action whose inner action follows a curve of time.
//
// All curves live in one table (easeValue). Each maps 0 to 0 and 1 to 1
// exactly; back and elastic curves overshoot in between. The plain
// EaseElastic has no curve of its own: its inner action runs linearly (the
// game relies on that).

#include "engine/actions/action.h"
#include "engine/base/ref.h"

namespace engine {

enum class EaseCurve {
    Linear,
    In,     // t^rate
    Out,    // t^(1/rate)
    InOut,  // rate-power in, then out
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    Elastic,  // the plain elastic ease: linear
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    SineIn,
    SineOut,
    SineInOut,
};

// The curve at t; param is the rate (In, Out, InOut) or the period (elastic).
float easeValue(EaseCurve curve, float t, float param);
// The curve an ease's reverse uses (in <-> out).
EaseCurve reversedCurve(EaseCurve curve);
// Default rate or period when a create() form takes none.
constexpr float defaultEaseParam(EaseCurve curve) {
    switch (curve) {
        case EaseCurve::In:
        case EaseCurve::Out:
        case EaseCurve::InOut: return 2.0f;
        case EaseCurve::Elastic:
        case EaseCurve::ElasticIn:
        case EaseCurve::ElasticOut:
        case EaseCurve::ElasticInOut: return 0.3f;
        default: return 0.0f;
    }
}
const char* easeClassName(EaseCurve curve);

// Base of every ease: runs the inner action over the same duration with the
// curve applied to its time.
class ActionEase : public ActionInterval {
public:
    static ActionEase* create(ActionInterval* inner, EaseCurve curve, float param);
    bool init(ActionInterval* inner, EaseCurve curve, float param);

    void startWithTarget(Node* target) override;
    // The step in one call: no virtual hop from the step to the curve.
    void step(float dt) override {
        advance(dt);
        done_ = doneByTime();
        ActionEase::update(progress());
    }
    void update(float t) final { inner_->update(easeValue(curve_, t, param_)); }
    void stop() override;
    ActionEase* clone() const override;
    // The mirrored curve over the inner action's reverse (null without one).
    ActionEase* reverse() const override;
    const char* className() const override { return easeClassName(curve_); }

    ActionInterval* getInnerAction() const { return inner_.get(); }
    EaseCurve getCurve() const { return curve_; }
    float getRate() const { return param_; }
    float getPeriod() const { return param_; }

protected:
    RefPtr<ActionInterval> inner_;
    EaseCurve curve_ = EaseCurve::Linear;
    float param_ = 0;
};

// One named ease type per curve: EaseBackOut::create(action),
// EaseElasticOut::create(action, period), EaseIn::create(action, rate).
template <EaseCurve C>
class Ease : public ActionEase {
public:
    static Ease* create(ActionInterval* inner, float param = defaultEaseParam(C)) {
        if (!inner) return nullptr;
        return createWith<Ease>(inner, C, param);
    }
    Ease* clone() const override { return create(inner_->clone(), param_); }
};

using EaseIn = Ease<EaseCurve::In>;
using EaseOut = Ease<EaseCurve::Out>;
using EaseInOut = Ease<EaseCurve::InOut>;
using EaseBackIn = Ease<EaseCurve::BackIn>;
using EaseBackOut = Ease<EaseCurve::BackOut>;
using EaseBackInOut = Ease<EaseCurve::BackInOut>;
using EaseBounceIn = Ease<EaseCurve::BounceIn>;
using EaseBounceOut = Ease<EaseCurve::BounceOut>;
using EaseBounceInOut = Ease<EaseCurve::BounceInOut>;
using EaseElastic = Ease<EaseCurve::Elastic>;
using EaseElasticIn = Ease<EaseCurve::ElasticIn>;
using EaseElasticOut = Ease<EaseCurve::ElasticOut>;
using EaseElasticInOut = Ease<EaseCurve::ElasticInOut>;
using EaseExponentialIn = Ease<EaseCurve::ExponentialIn>;
using EaseExponentialOut = Ease<EaseCurve::ExponentialOut>;
using EaseExponentialInOut = Ease<EaseCurve::ExponentialInOut>;
using EaseSineIn = Ease<EaseCurve::SineIn>;
using EaseSineOut = Ease<EaseCurve::SineOut>;
using EaseSineInOut = Ease<EaseCurve::SineInOut>;

}  // namespace engine
