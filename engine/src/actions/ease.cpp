/*
 * Bends the progress of an interval action along a curve. easeValue() is the pure function: it
 * pins both ends, replaces unusable parameters and leaves the rest to curveAt(). ActionEase wraps
 * one inner action, takes over its duration and passes start and stop on to it. Its create() picks
 * a separate type for each curve, and clone() and reverse() go through create() again to keep
 * that. A new curve needs a case in curveAt(), easeClassName() and create(), and one in
 * reversedCurve() unless it is its own reverse.
 */
#include "engine/actions/ease.h"

#include <cmath>
#include <numbers>

#include "engine/base/log.h"

namespace engine {
namespace {

constexpr double kPi = std::numbers::pi;
// Strength of the pull back: BackIn falls to about -0.1 near t = 0.42 before it rises.
constexpr double kBack = 1.70158;

// Four parabolas with the same factor, 2.75 squared, which makes them meet at 1. The first reaches
// 7.5625 * (1 / 2.75)^2 = 1; the next ones dip to 0.75, 0.9375 and 0.984375 and return to 1.
// Changing one constant alone makes the curve jump.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

double elasticIn(double t, double period) {
    // A quarter period of shift puts the sine at -1 where the power is 1, so the curve arrives at
    // 1 at t = 1. elasticOut() uses the same shift to leave from 0.
    double s = period / 4;
    t -= 1;
    return -std::pow(2.0, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}

double elasticOut(double t, double period) {
    double s = period / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

// Gives the raw curve, whose ends may be slightly off. The power curves need t from 0 to 1, since
// std::pow gives NaN for a negative base with a fractional exponent; others may return values
// outside 0 to 1.
double curveAt(EaseCurve c, double t, double p) {
    switch (c) {
        case EaseCurve::Linear:
        case EaseCurve::Elastic: return t;
        case EaseCurve::In: return std::pow(t, p);
        // The inverse of In: with p = 2, In turns 0.5 into 0.25 and Out turns 0.25 back into 0.5.
        case EaseCurve::Out: return std::pow(t, 1 / p);
        case EaseCurve::InOut:
            // Doubling t gives each half a full curve at half height. With p = 2, t = 0.25 gives
            // 0.125 and t = 0.75 gives 0.875.
            t *= 2;
            return t < 1 ? 0.5 * std::pow(t, p) : 1.0 - 0.5 * std::pow(2 - t, p);
        case EaseCurve::BackIn: return t * t * ((kBack + 1) * t - kBack);
        case EaseCurve::BackOut:
            t -= 1;
            return t * t * ((kBack + 1) * t + kBack) + 1;
        case EaseCurve::BackInOut: {
            // The larger factor makes up for the halved height, so the dip is again about 0.1.
            const double s = kBack * 1.525;
            t *= 2;
            if (t < 1) return t * t * ((s + 1) * t - s) / 2;
            t -= 2;
            return t * t * ((s + 1) * t + s) / 2 + 1;
        }
        // Bounce-in is bounce-out turned around in time and value, so one set of constants serves
        // all three bounce curves.
        case EaseCurve::BounceIn: return 1 - bounceOut(1 - t);
        case EaseCurve::BounceOut: return bounceOut(t);
        case EaseCurve::BounceInOut:
            return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) * 0.5 : bounceOut(2 * t - 1) * 0.5 + 0.5;
        case EaseCurve::ElasticIn: return elasticIn(t, p);
        case EaseCurve::ElasticOut: return elasticOut(t, p);
        case EaseCurve::ElasticInOut: {
            double s = p / 4;
            // Moves the middle to 0, where both branches give 0.5 and so join without a step.
            t = t * 2 - 1;
            if (t < 0) return -0.5 * std::pow(2.0, 10 * t) * std::sin((t - s) * 2 * kPi / p);
            return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPi / p) * 0.5 + 1;
        }
        // At t = 0 this gives 2^-10, about 0.001, not 0; easeValue() returns the exact end itself.
        case EaseCurve::ExponentialIn: return std::pow(2.0, 10 * (t - 1));
        case EaseCurve::ExponentialOut: return 1 - std::pow(2.0, -10 * t);
        case EaseCurve::ExponentialInOut:
            t *= 2;
            return t < 1 ? 0.5 * std::pow(2.0, 10 * (t - 1)) : 0.5 * (2 - std::pow(2.0, -10 * (t - 1)));
        case EaseCurve::SineIn: return 1 - std::cos(t * kPi / 2);
        case EaseCurve::SineOut: return std::sin(t * kPi / 2);
        case EaseCurve::SineInOut: return -0.5 * (std::cos(kPi * t) - 1);
    }
    // Reached only by a value outside the enum, which then runs linearly.
    return t;
}

// A rate or period that would divide by zero (or make no sense) falls back
// to the usual one.
double usableParam(EaseCurve c, float p) {
    // The test p > 0 turns away NaN as well. A rate of 1 makes the power curves linear.
    switch (c) {
        case EaseCurve::In:
        case EaseCurve::Out:
        case EaseCurve::InOut: return p > 0 ? p : 1.0;
        case EaseCurve::ElasticIn:
        case EaseCurve::ElasticOut: return p > 0 ? p : 0.3;
        // The in-out elastic spreads one curve over two halves.
        case EaseCurve::ElasticInOut: return p > 0 ? p : 0.3 * 1.5;
        // The other curves ignore the parameter, so it needs no check.
        default: return p;
    }
}

}  // namespace

float easeValue(EaseCurve curve, float t, float param) {
    // Exact ends for every curve, whatever the arithmetic in between gives.
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    // A t outside 0 to 1, such as an outer ease may give, is not clamped.
    return static_cast<float>(curveAt(curve, t, usableParam(curve, param)));
}

// For the back, bounce, elastic, exponential and sine pairs the partner is the exact mirror, 1 -
// f(1 - t). The power pair are inverse functions instead.
EaseCurve reversedCurve(EaseCurve c) {
    switch (c) {
        case EaseCurve::In: return EaseCurve::Out;
        case EaseCurve::Out: return EaseCurve::In;
        case EaseCurve::BackIn: return EaseCurve::BackOut;
        case EaseCurve::BackOut: return EaseCurve::BackIn;
        case EaseCurve::BounceIn: return EaseCurve::BounceOut;
        case EaseCurve::BounceOut: return EaseCurve::BounceIn;
        case EaseCurve::ElasticIn: return EaseCurve::ElasticOut;
        case EaseCurve::ElasticOut: return EaseCurve::ElasticIn;
        case EaseCurve::ExponentialIn: return EaseCurve::ExponentialOut;
        case EaseCurve::ExponentialOut: return EaseCurve::ExponentialIn;
        case EaseCurve::SineIn: return EaseCurve::SineOut;
        case EaseCurve::SineOut: return EaseCurve::SineIn;
        // Linear and the in-out curves are their own mirror, so they stay.
        default: return c;
    }
}

const char* easeClassName(EaseCurve c) {
    switch (c) {
        case EaseCurve::Linear: return "ActionEase";
        case EaseCurve::In: return "EaseIn";
        case EaseCurve::Out: return "EaseOut";
        case EaseCurve::InOut: return "EaseInOut";
        case EaseCurve::BackIn: return "EaseBackIn";
        case EaseCurve::BackOut: return "EaseBackOut";
        case EaseCurve::BackInOut: return "EaseBackInOut";
        case EaseCurve::BounceIn: return "EaseBounceIn";
        case EaseCurve::BounceOut: return "EaseBounceOut";
        case EaseCurve::BounceInOut: return "EaseBounceInOut";
        case EaseCurve::Elastic: return "EaseElastic";
        case EaseCurve::ElasticIn: return "EaseElasticIn";
        case EaseCurve::ElasticOut: return "EaseElasticOut";
        case EaseCurve::ElasticInOut: return "EaseElasticInOut";
        case EaseCurve::ExponentialIn: return "EaseExponentialIn";
        case EaseCurve::ExponentialOut: return "EaseExponentialOut";
        case EaseCurve::ExponentialInOut: return "EaseExponentialInOut";
        case EaseCurve::SineIn: return "EaseSineIn";
        case EaseCurve::SineOut: return "EaseSineOut";
        case EaseCurve::SineInOut: return "EaseSineInOut";
    }
    return "ActionEase";
}

namespace {
// Turns a curve known at run time into a type: each case in create() names one instance.
template <EaseCurve C>
ActionEase* make(ActionInterval* inner, float param) {
    return Ease<C>::create(inner, param);
}
}  // namespace

ActionEase* ActionEase::create(ActionInterval* inner, EaseCurve curve, float param) {
    if (!inner) {
        logError("ActionEase::create: null inner action");
        return nullptr;
    }
    // The named type of the curve, so that clones and reverses keep it.
    switch (curve) {
        case EaseCurve::Linear: return createWith<ActionEase>(inner, curve, param);
        case EaseCurve::In: return make<EaseCurve::In>(inner, param);
        case EaseCurve::Out: return make<EaseCurve::Out>(inner, param);
        case EaseCurve::InOut: return make<EaseCurve::InOut>(inner, param);
        case EaseCurve::BackIn: return make<EaseCurve::BackIn>(inner, param);
        case EaseCurve::BackOut: return make<EaseCurve::BackOut>(inner, param);
        case EaseCurve::BackInOut: return make<EaseCurve::BackInOut>(inner, param);
        case EaseCurve::BounceIn: return make<EaseCurve::BounceIn>(inner, param);
        case EaseCurve::BounceOut: return make<EaseCurve::BounceOut>(inner, param);
        case EaseCurve::BounceInOut: return make<EaseCurve::BounceInOut>(inner, param);
        case EaseCurve::Elastic: return make<EaseCurve::Elastic>(inner, param);
        case EaseCurve::ElasticIn: return make<EaseCurve::ElasticIn>(inner, param);
        case EaseCurve::ElasticOut: return make<EaseCurve::ElasticOut>(inner, param);
        case EaseCurve::ElasticInOut: return make<EaseCurve::ElasticInOut>(inner, param);
        case EaseCurve::ExponentialIn: return make<EaseCurve::ExponentialIn>(inner, param);
        case EaseCurve::ExponentialOut: return make<EaseCurve::ExponentialOut>(inner, param);
        case EaseCurve::ExponentialInOut: return make<EaseCurve::ExponentialInOut>(inner, param);
        case EaseCurve::SineIn: return make<EaseCurve::SineIn>(inner, param);
        case EaseCurve::SineOut: return make<EaseCurve::SineOut>(inner, param);
        case EaseCurve::SineInOut: return make<EaseCurve::SineInOut>(inner, param);
    }
    return createWith<ActionEase>(inner, curve, param);
}

bool ActionEase::init(ActionInterval* inner, EaseCurve curve, float param) {
    if (!inner) return false;
    // The length is read once, so a later change to the inner duration does not reach the ease.
    inner_.reset(inner);
    curve_ = curve;
    param_ = param;
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action needs its own start, because it keeps its own target and elapsed time.
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// param_ is passed on as it was given; easeValue() replaces an unusable one at each call.
ActionEase* ActionEase::clone() const { return create(inner_->clone(), curve_, param_); }

ActionEase* ActionEase::reverse() const {
    ActionInterval* r = inner_->reverse();
    // Checked here so that an inner action without a reverse gives null without the error line of
    // create().
    if (!r) return nullptr;
    return create(r, reversedCurve(curve_), param_);
}

}  // namespace engine
