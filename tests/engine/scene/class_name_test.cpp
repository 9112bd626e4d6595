// Dumps name a node or an action by its own class: a subclass that writes
// nothing must not show under its parent's name.

#include <engine/actions/interval_actions.h>
#include <engine/scene/layer.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>

#include "support/engine/engine_fixture.h"

namespace game {
class Board : public engine::Layer {};
class SmallBoard : public Board {};
class Wobble : public engine::MoveBy {};
}  // namespace game

using mvtest::EngineTest;

TEST_F(EngineTest, NodesAndActionsReportTheirOwnClass) {
    EXPECT_STREQ(engine::Node::create()->className(), "Node");
    EXPECT_STREQ(engine::Sprite::create("missing.png")->className(), "Sprite");
    EXPECT_STREQ(engine::MenuItemImage::create("missing.png")->className(), "MenuItemImage");
    EXPECT_STREQ(engine::createWith<game::Board>()->className(), "Board");
    EXPECT_STREQ(engine::createWith<game::SmallBoard>()->className(), "SmallBoard");

    engine::Node* asBase = engine::createWith<game::SmallBoard>();
    EXPECT_STREQ(asBase->className(), "SmallBoard");

    EXPECT_STREQ(engine::createWith<game::Wobble>(1.0f, engine::Point(1, 1))->className(), "Wobble");
    EXPECT_STREQ(engine::MoveBy::create(1, {1, 1})->className(), "MoveBy");
}
