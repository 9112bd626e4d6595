// The kit's moving effects sampled along their paths, not only at their
// ends: a plain move in place of an elastic or back ease, or one step of the
// shake moved, shows here. The curves are written out on their own below,
// as the standard curves they are.

#include <engine/director/director.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/EntryEffects.h"
#include "kit/SettingPanel.h"
#include "kit/Treatment_Bord.h"
#include "layers_fixture.h"

using engine::Point;

namespace {

constexpr double kPi = 3.14159265358979323846;

double linear(double t) { return t; }
double elasticOut(double t) {  // period 1
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return std::pow(2.0, -10 * t) * std::sin((t - 0.25) * 2 * kPi) + 1;
}
double backIn(double t) { return t * t * (2.70158 * t - 1.70158); }
double backOut(double t) {
    t -= 1;
    return t * t * (2.70158 * t + 1.70158) + 1;
}
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
    if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}

Point lerp(Point a, Point b, double k) {
    return {static_cast<float>(a.x + (b.x - a.x) * k), static_cast<float>(a.y + (b.y - a.y) * k)};
}

// One piece of a path: from `from` to `to` over [start, start + length) of
// the effect's clock, along `curve`.
struct Piece {
    double start, length;
    Point from, to;
    double (*curve)(double);
};

// Where the path says the node is at time t.
Point along(const std::vector<Piece>& path, double t) {
    for (const Piece& p : path)
        if (t >= p.start && t < p.start + p.length) return lerp(p.from, p.to, p.curve((t - p.start) / p.length));
    const Piece& last = path.back();
    return t < path.front().start ? path.front().from : last.to;
}

}  // namespace

class EffectPathsTest : public KitLayersTest {
protected:
    // The clock runs in 5 ms steps so that every sample falls on a step.
    static constexpr double kTick = 0.005;
    void advanceTo(double t) {
        while (clock_ < t - 1e-9) {
            engine::Director::getInstance()->step(static_cast<float>(kTick));
            clock_ += kTick;
        }
    }
    void startClock() { clock_ = 0; }

    // Samples `read` at every time of `times` against `path`.
    void expectPath(const std::string& name, const std::vector<Piece>& path, const std::vector<double>& times,
                    const std::function<Point()>& read, float tolerance = 0.05f) {
        for (double t : times) {
            advanceTo(t);
            const Point want = along(path, t);
            const Point got = read();
            EXPECT_NEAR(got.x, want.x, tolerance) << name << " at " << t;
            EXPECT_NEAR(got.y, want.y, tolerance) << name << " at " << t;
        }
    }

    engine::Sprite* sprite(Point at) {
        auto* sp = engine::Sprite::create();
        sp->setPosition(at);
        sp->setScale(0.5f);
        level->addChild(sp);
        return sp;
    }

    double clock_ = 0;
};

TEST_F(EffectPathsTest, EntryExitJellyAndShakeFollowTheirCurves) {
    const Point home(300, 400);
    const float W = 768, H = 1024;
    constexpr double d = 0.6, delay = 0.2;
    // Samples inside the move, where the eases part from a plain move.
    const std::vector<double> moveTimes = {0.1, 0.26, 0.32, 0.4, 0.5, 0.62, 0.7, 0.8, 0.9};
    const struct {
        const char* name;
        ActionEffects kind;
        Point from, to;
        double (*curve)(double);
    } moves[] = {
        {"FromTop", FromTop, home + Point(0, H), home, elasticOut},
        {"FromBottom", FromBottom, home - Point(0, H), home, elasticOut},
        {"FromLeft", FromLeft, home - Point(W, 0), home, elasticOut},
        {"FromRight", FromRight, home + Point(W, 0), home, elasticOut},
        {"ToTop", ToTop, home, home + Point(0, H), elasticOut},
        {"ToBottom", ToBottom, home, home - Point(0, H), backIn},
        {"ToLeft", ToLeft, home, home - Point(W, 0), backIn},
        {"ToRight", ToRight, home, home + Point(W, 0), backIn},
    };
    for (const auto& m : moves) {
        engine::Sprite* sp = sprite(home);
        EntryEffects::EntryAction(sp, static_cast<float>(d), static_cast<float>(delay), m.kind);
        startClock();
        expectPath(m.name, {{delay, d, m.from, m.to, m.curve}}, moveTimes, [sp] { return sp->getPosition(); });
        sp->removeFromParent();
    }

    // Jelly: five linear scalings of d each from the sprite's 0.5, read as (scaleX, scaleY).
    {
        engine::Sprite* sp = sprite(home);
        EntryEffects::EntryAction(sp, static_cast<float>(d), 1.0f, Jelly);
        startClock();
        const Point a(0.5f, 0.5f), wide(1.2f, 1), tall(1, 1.2f), one(1, 1);
        const std::vector<Piece> path = {{0, d, a, wide, linear},
                                         {d, d, wide, tall, linear},
                                         {2 * d, d, tall, wide, linear},
                                         {3 * d, d, wide, tall, linear},
                                         {4 * d, d, tall, one, linear}};
        expectPath("Jelly", path, {0.15, 0.3, 0.75, 1.5, 2.0, 2.1, 2.7, 3.0}, [sp] {
            return Point(sp->getScaleX(), sp->getScaleY());
        }, 1e-3f);
    }

    // Shake: sixteen straight moves of 0.03 s between absolute places about
    // home; fy = 2 keeps a y unit apart from an x unit.
    My_ScreenSize = engine::Size(768, 2048);
    {
        engine::Sprite* sp = sprite(home);
        EntryEffects::EntryAction(sp, 1.0f, 0, Shake);
        startClock();
        const float offsets[16][2] = {{3, 3},  {0, -4}, {-5, 0}, {3, 1},  {3, 3},  {0, -5},
                                      {-5, 0}, {3, 3},  {0, -4}, {-5, 0}, {3, 3},  {3, 3},
                                      {0, -4}, {-5, 0}, {3, 3},  {0, 0}};
        std::vector<Piece> path;
        std::vector<double> times;
        Point at = home;
        for (int i = 0; i < 16; ++i) {
            const Point to = home + Point(offsets[i][0], 2 * offsets[i][1]);
            path.push_back({0.03 * i, 0.03, at, to, linear});
            times.push_back(0.03 * i + 0.015);
            at = to;
        }
        times.push_back(0.5);
        expectPath("Shake", path, times, [sp] { return sp->getPosition(); }, 1e-2f);
    }
}

TEST_F(EffectPathsTest, FanOpensUnderBackOutAndClosesInAStraightLine) {
    auto* panel = SettingPanel::create();
    level->addChild(panel, 20);
    panel->setSettingPanel(true, true, 2);
    runFor(2.1);  // IsKeyback cleared
    engine::MenuItemImage* share = panel->settingButtons[4];
    const Point gear = panel->settingButtons[0]->getPosition();
    const float h = share->boundingBox().size.height;
    const Point open = gear - Point(0, 4 * h);  // the fourth button of a downward column

    panel->ActionOnSettingPanel(panel->settingButtons[0]);
    startClock();
    const std::vector<double> times = {0.1, 0.25, 0.4, 0.6, 0.85, 1.1};
    expectPath("open", {{0, 1.0, gear, open, backOut}}, times, [share] { return share->getPosition(); });

    panel->ActionOnSettingPanel(panel->settingButtons[0]);
    startClock();
    expectPath("close", {{0, 1.0, open, gear, linear}}, times, [share] { return share->getPosition(); });
}

TEST_F(EffectPathsTest, TaskBoardBouncesInAfterATenthOfASecond) {
    auto* board = Treatment_Bord::create();
    level->addChild(board, 100);
    startClock();
    const std::vector<double> times = {0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.95, 1.05, 1.2};
    expectPath("board", {{0.1, 1.0, Point(0, 0), Point(1, 1), bounceOut}}, times, [board] {
        return Point(board->boardLayer->getScaleX(), board->boardLayer->getScaleY());
    }, 1e-3f);
}
