// End values and in-between values of the actions that change one property.

#include <gtest/gtest.h>

#include <functional>

#include "action_test_support.h"
#include "engine/scene/sprite.h"

using namespace engine;

namespace {

// Runs actions on scene nodes in 1/60 s steps and compares the node's properties with tables of
// expected values, both at the end of an action and part of the way through. A State is a snapshot
// of those properties: applyTo() puts a node into a start state and of() reads one back for
// comparison. The table tests follow one path: take a new node, apply the start state, run a
// freshly made action, step the clock, compare. The start state must be in place before stepping,
// because actions read their from values when they start. Further tests cover reversing, cloning,
// instant actions and node removal.
struct State {
    Point position{10, 20};
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    int opacity = 255;
    Color3B color{};
    bool visible = true;

    static State of(const Node* n) {
        // The values are matched to the fields by position, so the getters must stay in
        // declaration order. Swapping two floats, such as the scales, would still compile and mix
        // them up.
        return {n->getPosition(), n->getScaleX(), n->getScaleY(), n->getRotation(),
                n->getOpacity(),  n->getColor(),  n->isVisible()};
    }
    void applyTo(Node* n) const {
        n->setPosition(position);
        n->setScaleX(scaleX);
        n->setScaleY(scaleY);
        n->setRotation(rotation);
        n->setOpacity(opacity);
        n->setColor(color);
        n->setVisible(visible);
    }
    // Compares floats with plain ==, which is what makes the end value tests exact. A new field
    // joins the comparison by itself, but of(), applyTo() and the printer below need it added by
    // hand.
    bool operator==(const State&) const = default;
};

// Lets gtest print both states in readable form when a comparison fails. The int() casts make the
// color channels print as numbers even if they are held in a character-sized type.
std::ostream& operator<<(std::ostream& os, const State& s) {
    return os << "pos (" << s.position.x << ", " << s.position.y << ") scale (" << s.scaleX << ", " << s.scaleY
              << ") rot " << s.rotation << " opacity " << s.opacity << " color (" << int(s.color.r) << ", "
              << int(s.color.g) << ", " << int(s.color.b) << ") visible " << s.visible;
}

// Starts from the default State and applies one change, so a table row names only what differs. As
// an expected value this also demands that the properties not named stay at their defaults.
State with(std::function<void(State&)> change) {
    State s;
    change(s);
    return s;
}

class PropertyActions : public mvtest::ActionTest {};

// Every action reads back exactly its end value (no float dust).
TEST_F(PropertyActions, EndValuesAreExact) {
    struct Case {
        const char* name;
        State start;
        // A factory rather than a finished action, so that the action is created when its row runs
        // and belongs to that run alone.
        std::function<FiniteTimeAction*()> make;
        State end;
    };
    const State base;
    // Rotation results are not wrapped into 0..360. From 350 to 10 the short way is +20, giving
    // 370, and from -170 to 170 it is -20, giving -190. A start of 765 counts as 45 first, so
    // RotateTo 90 ends at 90 and not at 810. RotateBy just adds: 30 - 400 = -370. Color channels
    // stop at their limits: 100 - 120 gives 0 and 100 + 200 gives 255. The MoveBy row adds two
    // Points to get its expected value, so that it carries the same float rounding as the action.
    const Case cases[] = {
        {"MoveTo", base, [] { return MoveTo::create(0.7f, {123.4f, -56.7f}); },
         with([](State& s) { s.position = {123.4f, -56.7f}; })},
        {"MoveBy", base, [] { return MoveBy::create(0.7f, {0.1f, -0.3f}); },
         with([](State& s) { s.position = Point(10, 20) + Point(0.1f, -0.3f); })},
        {"ScaleTo uniform", base, [] { return ScaleTo::create(0.3f, 0.37f); },
         with([](State& s) { s.scaleX = s.scaleY = 0.37f; })},
        {"ScaleTo per axis, mirrored", base, [] { return ScaleTo::create(0.3f, -1.1f, 0.9f); },
         with([](State& s) { s.scaleX = -1.1f, s.scaleY = 0.9f; })},
        {"ScaleTo 0", base, [] { return ScaleTo::create(0.3f, 0); }, with([](State& s) { s.scaleX = s.scaleY = 0; })},
        {"ScaleBy", with([](State& s) { s.scaleX = 0.5f, s.scaleY = 3; }), [] { return ScaleBy::create(0.3f, 2, 0.5f); },
         with([](State& s) { s.scaleX = 1, s.scaleY = 1.5f; })},
        {"RotateTo", base, [] { return RotateTo::create(0.4f, 123.4f); }, with([](State& s) { s.rotation = 123.4f; })},
        {"RotateTo the short way across 0", with([](State& s) { s.rotation = 350; }),
         [] { return RotateTo::create(0.4f, 10); }, with([](State& s) { s.rotation = 370; })},
        {"RotateTo the short way backwards", with([](State& s) { s.rotation = -170; }),
         [] { return RotateTo::create(0.4f, 170); }, with([](State& s) { s.rotation = -190; })},
        {"RotateTo from several turns", with([](State& s) { s.rotation = 765; }),
         [] { return RotateTo::create(0.4f, 90); }, with([](State& s) { s.rotation = 90; })},
        {"RotateBy", with([](State& s) { s.rotation = 30; }), [] { return RotateBy::create(0.4f, -400); },
         with([](State& s) { s.rotation = -370; })},
        {"JumpTo", base, [] { return JumpTo::create(0.5f, {300.5f, 7.25f}, 80, 3); },
         with([](State& s) { s.position = {300.5f, 7.25f}; })},
        {"JumpBy in place", base, [] { return JumpBy::create(0.5f, {0, 0}, 40, 1); }, base},
        {"JumpBy down", base, [] { return JumpBy::create(0.5f, {-10, -20}, -15, 2); },
         with([](State& s) { s.position = {0, 0}; })},
        {"FadeIn from anything", with([](State& s) { s.opacity = 30; }), [] { return FadeIn::create(0.2f); }, base},
        {"FadeOut from anything", with([](State& s) { s.opacity = 30; }), [] { return FadeOut::create(0.2f); },
         with([](State& s) { s.opacity = 0; })},
        {"FadeTo", with([](State& s) { s.opacity = 254; }), [] { return FadeTo::create(0.2f, 1); },
         with([](State& s) { s.opacity = 1; })},
        {"FadeTo out of range clamps", base, [] { return FadeTo::create(0.2f, 400); }, base},
        {"TintTo", base, [] { return TintTo::create(0.2f, 10, 128, 254); },
         with([](State& s) { s.color = {10, 128, 254}; })},
        {"TintBy clamps", with([](State& s) { s.color = {100, 100, 100}; }),
         [] { return TintBy::create(0.2f, -120, 50, 200); }, with([](State& s) { s.color = {0, 150, 255}; })},
        {"Blink restores what it found", with([](State& s) { s.visible = false; }),
         [] { return Blink::create(0.5f, 3); }, with([](State& s) { s.visible = false; })},
        {"Blink restores shown", base, [] { return Blink::create(0.5f, 4); }, base},
        {"DelayTime", base, [] { return DelayTime::create(0.5f); }, base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node for each row keeps the properties left by one action out of the next row.
        Node* n = addNode();
        c.start.applyTo(n);
        n->runAction(c.make());
        // 60 steps are one second, longer than the longest action in the table (0.7 s), so each
        // action has ended before the comparison.
        step(60);
        EXPECT_EQ(State::of(n), c.end);
        // Reaching the end value is not enough: the finished action must also have left the node.
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

// Values on the way: frame f of a 1 s action (t = f / 60).
TEST_F(PropertyActions, ValuesOnTheWay) {
    struct Case {
        const char* name;
        State start;
        std::function<FiniteTimeAction*()> make;
        int frame;
        // Reads the one property the row is about. Converting to double lets positions, opacities,
        // color channels and visibility share one comparison.
        std::function<double(const Node*)> read;
        double expected;
    };
    auto x = [](const Node* n) { return double(n->getPositionX()); };
    auto y = [](const Node* n) { return double(n->getPositionY()); };
    auto opacity = [](const Node* n) { return double(n->getOpacity()); };
    auto rotation = [](const Node* n) { return double(n->getRotation()); };
    const State base;
    // A jump adds 4 * height * t * (1 - t) to the straight move. At frame 15, t = 0.25, so a
    // height of 40 gives 30, on top of the start 20 and a quarter of the 100 moved. Opacity adds
    // the change so far with its fraction cut off: FadeIn at frame 1 has 4.25 and shows 4, while
    // FadeOut shows 255 - 4 = 251, and at frame 59 it shows 255 - 250 = 5. Two blinks in 1 s last
    // 30 frames each, hidden for the first 15, so frame 10 is hidden and frame 20 shown.
    const Case cases[] = {
        {"MoveTo halfway", base, [] { return MoveTo::create(1, {110, 20}); }, 30, x, 60},
        {"JumpBy peak", base, [] { return JumpBy::create(1, {0, 0}, 50, 1); }, 30, y, 70},
        {"JumpBy negative height dips", base, [] { return JumpBy::create(1, {0, 0}, -50, 1); }, 30, y, -30},
        {"JumpBy quarter", base, [] { return JumpBy::create(1, {0, 100}, 40, 1); }, 15, y, 20 + 25 + 30},
        {"JumpBy two hops touch down halfway", base, [] { return JumpBy::create(1, {0, 0}, 50, 2); }, 30, y, 20},
        {"RotateTo goes through 360", with([](State& s) { s.rotation = 350; }), [] { return RotateTo::create(1, 10); },
         30, rotation, 360},
        {"RotateTo half turn goes clockwise", base, [] { return RotateTo::create(1, 180); }, 30, rotation, 90},
        // Opacity is an integer that reaches the end value only at the end.
        {"FadeTo 254 to 255 one frame before the end", with([](State& s) { s.opacity = 254; }),
         [] { return FadeTo::create(1, 255); }, 59, opacity, 254},
        {"FadeTo 1 to 0 one frame before the end", with([](State& s) { s.opacity = 1; }),
         [] { return FadeTo::create(1, 0); }, 59, opacity, 1},
        {"FadeIn starts from 0", with([](State& s) { s.opacity = 200; }), [] { return FadeIn::create(1); }, 1, opacity,
         4},
        {"FadeIn one frame before the end", base, [] { return FadeIn::create(1); }, 59, opacity, 250},
        {"FadeOut starts from 255", with([](State& s) { s.opacity = 3; }), [] { return FadeOut::create(1); }, 1,
         opacity, 251},
        {"FadeOut one frame before the end", base, [] { return FadeOut::create(1); }, 59, opacity, 5},
        {"FadeTo halfway", with([](State& s) { s.opacity = 100; }), [] { return FadeTo::create(1, 200); }, 30, opacity,
         150},
        {"TintTo halfway", base, [] { return TintTo::create(1, 55, 255, 255); }, 30,
         [](const Node* n) { return double(n->getColor().r); }, 155},
        {"Blink hidden in the first half of a blink", base, [] { return Blink::create(1, 2); }, 10,
         [](const Node* n) { return double(n->isVisible()); }, 0},
        {"Blink shown in the second half", base, [] { return Blink::create(1, 2); }, 20,
         [](const Node* n) { return double(n->isVisible()); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        c.start.applyTo(n);
        n->runAction(c.make());
        // Stops while the action is still running, so the value read is an interpolated one and
        // not the end value.
        step(c.frame);
        // The tolerance absorbs float rounding in positions and angles. It is far below 1, so an
        // opacity that is off by a single unit still fails.
        EXPECT_NEAR(c.read(n), c.expected, 0.01);
    }
}

TEST_F(PropertyActions, FromValuesAreReadWhenTheActionStarts) {
    node->setOpacity(100);
    node->runAction(Sequence::create(DelayTime::create(0.5f), FadeTo::create(0.5f, 200), nullptr));
    // At step 45 the delay has used 30 frames and the fade is halfway: 20 + (200 - 20) / 2 = 110.
    // Had the fade taken the opacity of 100 present at runAction(), the result would be 150.
    node->setOpacity(20);  // before the fade starts
    step(45);
    EXPECT_EQ(node->getOpacity(), 110);
}

TEST_F(PropertyActions, ReversesUndoAndClonesAreIndependent) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
    };
    // Relative actions and combinations of them, which can be undone without knowing where the
    // node started. TintBy lowers red from its default 255 to 155, inside the channel range. A
    // clamped channel would lose part of the change and could not be restored by the opposite one.
    const Case cases[] = {
        {"MoveBy", [] { return MoveBy::create(0.5f, {30, -40}); }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 75); }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 2, 4); }},
        {"JumpBy", [] { return JumpBy::create(0.5f, {16, 8}, 20, 2); }},
        {"TintBy", [] { return TintBy::create(0.5f, -100, 0, 0); }},
        {"Sequence",
         [] { return Sequence::create(MoveBy::create(0.2f, {5, 0}), RotateBy::create(0.2f, 10), nullptr); }},
        {"Spawn", [] { return Spawn::create(MoveBy::create(0.2f, {5, 0}), ScaleBy::create(0.3f, 2), nullptr); }},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.1f, {2, 2}), 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        State before = State::of(n);
        FiniteTimeAction* a = c.make();
        // Taken before the action has run, so the reverse has to follow from the creation
        // arguments alone and not from values captured at a start.
        FiniteTimeAction* back = a->reverse();
        ASSERT_NE(back, nullptr);
        n->runAction(Sequence::create(a, back, nullptr));
        // 90 steps are 1.5 s. The longest pair here takes 0.5 s each way, so both halves are over.
        step(90);
        State after = State::of(n);
        // Going there and back adds and subtracts floats, which can leave a tiny rest, so these
        // checks allow a small error where the end value tests do not.
        EXPECT_NEAR(after.position.x, before.position.x, 1e-4);
        EXPECT_NEAR(after.position.y, before.position.y, 1e-4);
        EXPECT_NEAR(after.rotation, before.rotation, 1e-4);
        EXPECT_NEAR(after.scaleX, before.scaleX, 1e-6);
        EXPECT_NEAR(after.scaleY, before.scaleY, 1e-6);
        EXPECT_EQ(after.color, before.color);

        // A clone runs on its own with the same effect.
        Node* m = addNode();
        Node* o = addNode();
        FiniteTimeAction* original = c.make();
        m->runAction(original);
        // Cloned after the original was handed to runAction(), so the clone must not inherit that
        // the original is already in use.
        o->runAction(original->clone());
        step(60);
        // Exact equality is fair here, since both nodes start alike and go through the same steps.
        EXPECT_EQ(State::of(m), State::of(o));
    }
}

TEST_F(PropertyActions, ReverseWhereNoneMakesSense) {
    // MoveTo knows only its target and not where the node came from. Undoing a scale by 0 would
    // mean dividing by 0. A Sequence with a member that has no reverse has none either, so callers
    // must be ready for nullptr.
    EXPECT_EQ(MoveTo::create(1, {1, 1})->reverse(), nullptr);
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveTo::create(1, {1, 1}), nullptr)->reverse(), nullptr);
    EXPECT_STREQ(FadeIn::create(1)->reverse()->className(), "FadeOut");
    EXPECT_STREQ(FadeOut::create(1)->reverse()->className(), "FadeIn");
    EXPECT_STREQ(Show::create()->reverse()->className(), "Hide");
}

TEST_F(PropertyActions, NegativeDurationActsAsInstant) {
    expectErrorLog("is not a time");
    // One step is enough to reach (5, 5): the bad duration is logged, but the action still
    // delivers its end value instead of being dropped.
    node->runAction(MoveTo::create(-1, {5, 5}));
    step();
    EXPECT_EQ(node->getPosition(), Point(5, 5));
}

TEST_F(PropertyActions, InstantActions) {
    struct Case {
        const char* name;
        State start;
        std::function<FiniteTimeAction*()> make;
        State end;
    };
    const State base;
    const Case cases[] = {
        {"Show", with([](State& s) { s.visible = false; }), [] { return Show::create(); }, base},
        {"Hide", base, [] { return Hide::create(); }, with([](State& s) { s.visible = false; })},
        {"ToggleVisibility", base, [] { return ToggleVisibility::create(); }, with([](State& s) { s.visible = false; })},
        {"Place", base, [] { return Place::create({-3, 4}); }, with([](State& s) { s.position = {-3, 4}; })},
        {"FadeIn of no length", with([](State& s) { s.opacity = 0; }), [] { return FadeIn::create(0); }, base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        c.start.applyTo(n);
        n->runAction(c.make());
        // A single step must do the whole job, including the interval action FadeIn when its
        // length is 0.
        step();
        EXPECT_EQ(State::of(n), c.end);
    }
}

TEST_F(PropertyActions, FlipsMirrorSpritesAndLeaveOtherNodesAlone) {
    Sprite* s = Sprite::create();
    runningScene()->addChild(s);
    s->runAction(Sequence::create(FlipX::create(true), FlipY::create(true), nullptr));
    // The fixture's node is not created as a sprite here. Running the flip on it only has to be
    // harmless, so nothing about it is asserted.
    node->runAction(FlipX::create(true));
    step();
    EXPECT_TRUE(s->isFlipX());
    EXPECT_TRUE(s->isFlipY());
    // The reverse of FlipX(true) is a flip to false, so it turns the mirroring off whatever ran
    // before it.
    s->runAction(FlipX::create(true)->reverse());
    step();
    EXPECT_FALSE(s->isFlipX());
}

TEST_F(PropertyActions, CallFuncNPassesTheNodeAndRemoveSelfRemovesIt) {
    Node* seen = nullptr;
    // Kept only to compare addresses. After the step the node is gone, so neither this pointer nor
    // seen may be dereferenced.
    Node* raw = node;
    // A weak pointer does not keep the node alive, so it can show that removal really freed it,
    // even though the removal came from an action running on that same node.
    WeakPtr<Node> weak(node);
    node->runAction(Sequence::create(CallFuncN::create([&](Node* n) { seen = n; }), RemoveSelf::create(), nullptr));
    step();
    EXPECT_EQ(seen, raw);
    EXPECT_EQ(weak.get(), nullptr) << "removed from the scene and freed";
    EXPECT_EQ(runningScene()->getChildrenCount(), 0u);
}

}  // namespace
