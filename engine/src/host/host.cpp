/*
 * Holds the one installed host: asking for it while the slot is empty installs a recording host,
 * so callers always get a reference.
 */
#include <engine/host/host.h>
#include <engine/host/recording_host.h>

namespace engine::host {

namespace {
std::unique_ptr<Host>& slot() {
    static std::unique_ptr<Host> installed;
    return installed;
}
}  // namespace

Host& current() {
    auto& s = slot();
    if (!s) s = std::make_unique<RecordingHost>();
    return *s;
}

void install(std::unique_ptr<Host> host) { slot() = std::move(host); }

RecordingHost* recording() { return dynamic_cast<RecordingHost*>(&current()); }

RecordingHost& installRecording() {
    auto host = std::make_unique<RecordingHost>();
    // Taken before the move; valid until another host is installed.
    RecordingHost& ref = *host;
    install(std::move(host));
    return ref;
}

}  // namespace engine::host
