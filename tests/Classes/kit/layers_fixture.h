#pragma once
// A level-like scene for the kit's layers: the game's globals fresh, the
// design space set as the launch sets it, and one plain layer in a running
// scene to add the layer under test to.

#include <engine/audio/recording_audio.h>
#include <engine/director/director.h>
#include <engine/render/image.h>
#include <engine/scene/layer.h>
#include <engine/scene/scene.h>
#include <engine/store/file_utils.h>

#include <string>

#include "support/game/game_fixture.h"

class KitLayersTest : public mvtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        My_ScreenSize = engine::Size(768, 1024);
        engine::Scene* scene = engine::Scene::create();
        level = engine::Layer::create();
        scene->addChild(level);
        runScene(scene);
        audio().clearCalls();
        host().clear();
    }

    // A picture of one colour in the writable folder, found by name like an asset.
    void writePicture(const std::string& name, unsigned w, unsigned h, uint32_t rgba) const {
        engine::Image image(w, h, rgba);
        ASSERT_TRUE(image.saveToFile(writablePath() + name));
    }

    // A small particle file in the writable folder: emits for 0.5 s.
    void writeParticleFile(const std::string& name) const {
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>maxParticles</key><real>20</real>"
            "<key>duration</key><real>0.5</real>"
            "<key>particleLifespan</key><real>0.4</real>"
            "<key>speed</key><real>50</real>"
            "<key>startParticleSize</key><real>8</real>"
            "</dict></plist>\n";
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeFileAtomically(writablePath() + name, text));
    }

    engine::Layer* level = nullptr;
};
