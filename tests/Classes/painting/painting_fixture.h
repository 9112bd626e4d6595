#pragma once
// The colouring studio, its chooser and the painting pop-up in the game
// harness, with small fixture pictures written into the writable folder
// (the only asset folder): two line-art pictures, a brush, a sticker and its
// close mark, a painting board, all of known sizes.

#include <engine/director/director.h>
#include <engine/input/touch_dispatcher.h>
#include <engine/render/image.h>
#include <engine/render/renderer.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/scene.h>
#include <engine/store/file_utils.h>

#include <fstream>
#include <memory>
#include <string>

#include "support/game/game_fixture.h"

namespace painting_test {

// The studio's line art: 200 x 300, white, with a box outlined from cell
// (20, 20) to (100, 100) (rows counted from the bottom).
constexpr int kPicW = 200, kPicH = 300;
constexpr int kStickerW = 100, kStickerH = 80;
constexpr uint32_t kWhite = 0xffffffffu, kBlack = 0x000000ffu;

class PaintingTest : public mvtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // As the desktop host does: the game's multi-touch switch reaches the dispatcher.
        host().setObserver([](const engine::host::Call& call) {
            if (call.name == "multitouchon" || call.name == "multitouchoff")
                engine::Director::getInstance()->getTouchDispatcher().setMultipleTouchEnabled(call.name ==
                                                                                              "multitouchon");
        });
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths({writablePath()});
        engine::Image pic(kPicW, kPicH, kWhite);
        for (int i = 20; i <= 100; ++i) {
            pic.setPixel(i, kPicH - 1 - 20, kBlack);
            pic.setPixel(i, kPicH - 1 - 100, kBlack);
            pic.setPixel(20, kPicH - 1 - i, kBlack);
            pic.setPixel(100, kPicH - 1 - i, kBlack);
        }
        save("Paint_Images_1.png", pic);
        save("Paint_Images_5.png", pic);
        save("Paint_Images_7.png", pic);
        save("p1_fire3.png", engine::Image(8, 8, kWhite));
        save("Paint_Sticker_BIG_1.png", engine::Image(kStickerW, kStickerH, 0xff0000ffu));
        save("close.png", engine::Image(20, 20, kBlack));
        save("Paint_Playarea.png", engine::Image(515, 419, kWhite));
        save("Paint_brush2.png", engine::Image(10, 10, kWhite));
    }
    void TearDown() override {
        renderer.reset();
        GameTest::TearDown();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths({"assets"});
    }
    void save(const std::string& name, const engine::Image& img) {
        ASSERT_TRUE(img.saveToFile(writablePath() + name));
    }
    bool withGL() {
        renderer = engine::Renderer::createHeadless(8, 8);
        return renderer != nullptr;
    }
    bool fileExists(const std::string& name) const {
        return std::ifstream(engine::FileUtils::getInstance()->getWritablePath() + name).good();
    }

    std::unique_ptr<engine::Renderer> renderer;
};

}  // namespace painting_test
