#include "game_session.h"

#include <malloc.h>

#include <filesystem>

#include "engine/audio/recording_audio.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/director/director.h"
#include "engine/host/callbacks.h"
#include "engine/host/recording_host.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/store/file_utils.h"
#include "engine/store/settings.h"
#include "gallery.h"
#include "run_options.h"
#include "shell/Common_Starting_Story.h"
#include "shell/GameApp.h"
#include "shell/Level_Screen.h"
#include "shell/Globals.h"

namespace desktop {

void keepFreedMemory() {
    // Large blocks come from the heap too (not a mapping made and dropped
    // each time), and the heap's free top is never trimmed.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

namespace {

// Where the game starts: the one place to change when the start changes.
std::unique_ptr<GameApp> launchGame() {
    auto app = std::make_unique<GameApp>();
    app->launch();
    return app;
}

engine::Scene* makeEmptyScene() {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    return scene;
}

}  // namespace

SessionConfig sessionConfig(const RunOptions& options, uint64_t defaultSeed) {
    SessionConfig c;
    c.assets = options.assets;
    c.writable = options.writable;
    c.seed = options.seed.value_or(defaultSeed);
    c.language = options.language;
    c.pictures = options.pictures;
    c.emptyScene = options.emptyScene;
    c.start = options.start;
    c.startLevel = options.startLevel;
    return c;
}

GameSession::GameSession(const SessionConfig& config, std::unique_ptr<engine::AudioEngine> audio)
    : config_(config) {
    engine::logbook::clear();
    engine::Director::reset();
    engine::host::clearCallbacks();
    resetGlobals();

    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({config_.assets});
    std::error_code ec;
    if (!std::filesystem::is_directory(config_.assets, ec))
        engine::log("assets folder '%s' not found: pictures draw as placeholders, sounds are silent",
                    config_.assets.c_str());
    if (!config_.writable.empty()) files->setWritablePath(config_.writable);

    engine::seedRandom(config_.seed);
    setPicturesFolder(config_.pictures);

    auto& host = engine::host::installRecording();
    host.setDeviceLanguage(config_.language.empty() ? engine::host::languageFromEnvironment()
                                                    : config_.language);
    // The phone's host switches multi-touch in its view and keeps the
    // device's pictures; here the engine's dispatcher is that view and a
    // folder holds the pictures.
    host.setObserver([](const engine::host::Call& call) {
        if (call.name == "multitouchon" || call.name == "multitouchoff")
            engine::Director::getInstance()->getTouchDispatcher().setMultipleTouchEnabled(call.name ==
                                                                                          "multitouchon");
        else if (call.name == "SaveImageToGallery" && !call.args.empty())
            copyToPictures(call.args[0]);
    });

    engine::Audio::install(audio ? std::move(audio) : std::make_unique<engine::RecordingAudio>());
    engine::Audio::setClock([] { return engine::Director::getInstance()->getTime(); });
}

GameSession::~GameSession() {
    engine::Director::reset();
    app_.reset();
    engine::host::setCallbackHandler(nullptr);
    engine::host::clearCallbacks();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::Audio::setClock(nullptr);
    engine::Audio::install(nullptr);
    engine::host::install(nullptr);
}

void GameSession::start() {
    // The launch flushes the settings several times: one write, at its end.
    engine::Settings::beginFrame();
    if (config_.emptyScene)
        engine::Director::getInstance()->runWithScene(makeEmptyScene());
    else
        app_ = launchGame();
    engine::Settings::endFrame();
}

bool GameSession::goToStart() {
    if (config_.start.empty() || !app_) return false;
    // What the level map and the story page set on the way in.
    isMainScreen = false;
    engine::Scene* scene = nullptr;
    if (config_.start == "map") {
        Which_Level = 0;
        scene = Level_Screen::scene();
    } else {
        Which_Level = config_.start == "studio" ? 11 : config_.start == "dressup" ? 12 : config_.startLevel;
        // The game's own table, so that a level's new scene is started here too.
        scene = levelScene(Which_Level);
    }
    if (!scene) return false;
    engine::Director::getInstance()->replaceScene(scene);
    return true;
}

void GameSession::enterBackground() {
    if (background_) return;
    background_ = true;
    if (app_) {
        app_->enterBackground();
        return;
    }
    engine::Director::getInstance()->pause();
    engine::Audio::instance().pauseBackgroundMusic();
    engine::Audio::instance().pauseAllEffects();
}

void GameSession::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (app_) {
        app_->enterForeground();
        return;
    }
    engine::Director::getInstance()->resume();
    engine::Audio::instance().resumeBackgroundMusic();
    engine::Audio::instance().resumeAllEffects();
}

}  // namespace desktop
