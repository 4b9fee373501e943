#include "engine/extension/AssetsManagerEx.h"

#include <openssl/evp.h>

#include <atomic>
#include <cctype>
#include <utility>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/extension/Manifest.h"
#include "engine/files/FileUtils.h"
#include "engine/network/HttpGet.h"

namespace engine::extension {

EventAssetsManagerEx::EventAssetsManagerEx(AssetsManagerEx* manager, EventCode code, float percent,
                                           std::string assetId, std::string message)
    : EventCustom(manager->getEventName()),
      _manager(manager),
      _code(code),
      _percent(percent),
      _assetId(std::move(assetId)),
      _message(std::move(message)) {}

namespace {

// Manifests are small; assets are bounded only by the client's own limits.
constexpr size_t kMaxManifestBytes = 16 << 20;

std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr)) return {};
    static const char* const kHex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

bool md5Matches(const std::string& bytes, const std::string& expected) {
    if (expected.empty()) return true;
    std::string lower = expected;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return md5Hex(bytes) == lower;
}

// Where a file's folder ends ("" for a file at the top).
}  // namespace

AssetsManagerEx::AssetsManagerEx(std::string manifestUrl, std::string storagePath)
    : _manifestUrl(std::move(manifestUrl)), _storagePath(std::move(storagePath)) {
    static std::atomic<unsigned> managers{0};
    _eventName = "__assets_manager_ex_" + std::to_string(++managers);
    if (!_storagePath.empty() && _storagePath.back() != '/') _storagePath += '/';
}

AssetsManagerEx* AssetsManagerEx::create(const std::string& manifestUrl, const std::string& storagePath) {
    auto* manager = new AssetsManagerEx(manifestUrl, storagePath);
    manager->autorelease();
    return manager;
}

AssetsManagerEx::~AssetsManagerEx() {
    if (_localManifest) _localManifest->release();
    if (_remoteManifest) _remoteManifest->release();
}

Manifest* AssetsManagerEx::getLocalManifest() {
    if (!_localManifest) {
        Manifest* manifest = Manifest::create(_manifestUrl);
        const std::string stored = _storagePath + kManifestFile;
        if (!_storagePath.empty() && FileUtils::getInstance()->isFileExist(stored)) {
            Manifest* updated = Manifest::create(stored);
            if (updated->isVersionLoaded() &&
                (!manifest->isVersionLoaded() ||
                 Manifest::compareVersions(updated->getVersion(), manifest->getVersion()) > 0)) {
                manifest = updated;
            }
        }
        assignRetained(_localManifest, manifest);
    }
    return _localManifest;
}

void AssetsManagerEx::checkUpdate() { start(false); }

void AssetsManagerEx::update() {
    if (_state == State::NEED_UPDATE && _remoteManifest) {
        startDownloads();
        return;
    }
    start(true);
}

void AssetsManagerEx::start(bool download) {
    if (_state == State::CHECKING || _state == State::UPDATING) return;
    Manifest* local = getLocalManifest();
    if (!local->isLoaded()) {
        dispatchUpdateEvent(EventAssetsManagerEx::EventCode::ERROR_NO_LOCAL_MANIFEST, 0, "",
                            "no local manifest at " + _manifestUrl);
        return;
    }
    _state = State::CHECKING;
    network::sendGet(this, local->getManifestFileUrl(), kMaxManifestBytes,
                     [this, download](bool fetched, std::string body, std::string why) {
                         onRemoteManifest(fetched, body, why, download);
                     });
}

void AssetsManagerEx::onRemoteManifest(bool fetched, const std::string& body, const std::string& error,
                                       bool download) {
    using Code = EventAssetsManagerEx::EventCode;
    if (!fetched) {
        _state = State::UNCHECKED;
        dispatchUpdateEvent(Code::ERROR_DOWNLOAD_MANIFEST, 0, "", error);
        return;
    }
    Manifest* remote = Manifest::create();
    if (!remote->parseJSONString(body) || !remote->isVersionLoaded()) {
        _state = State::UNCHECKED;
        dispatchUpdateEvent(Code::ERROR_PARSE_MANIFEST, 0, "", "the remote manifest names no version");
        return;
    }
    assignRetained(_remoteManifest, remote);
    _remoteText = body;
    if (Manifest::compareVersions(remote->getVersion(), getLocalManifest()->getVersion()) <= 0) {
        _state = State::UP_TO_DATE;
        dispatchUpdateEvent(Code::ALREADY_UP_TO_DATE, 100);
        return;
    }
    _state = State::NEED_UPDATE;
    dispatchUpdateEvent(Code::NEW_VERSION_FOUND);
    // A listener may have started the update already.
    if (download && _state == State::NEED_UPDATE) startDownloads();
}

void AssetsManagerEx::startDownloads() {
    _state = State::UPDATING;
    _queue = _remoteManifest->changedAssets(getLocalManifest());
    _next = 0;
    _failed.clear();
    _total = _queue.size();
    _done = 0;
    downloadNext();
}

void AssetsManagerEx::downloadFailedAssets() {
    if (_state != State::FAIL_TO_UPDATE || !_remoteManifest) return;
    _state = State::UPDATING;
    _queue = std::move(_failed);
    _failed.clear();
    _next = 0;
    downloadNext();
}

void AssetsManagerEx::downloadNext() {
    using Code = EventAssetsManagerEx::EventCode;
    while (_state == State::UPDATING && _next < _queue.size()) {
        const std::string key = _queue[_next++];
        if (!Manifest::isSafeAssetKey(key)) {
            assetFailed(key, "unsafe asset key");
            continue;
        }
        const auto asset = _remoteManifest->getAssets().find(key);
        const std::string md5 = asset == _remoteManifest->getAssets().end() ? "" : asset->second.md5;
        const std::string path = _storagePath + key;
        FileUtils* files = FileUtils::getInstance();
        if (!md5.empty() && files->isFileExist(path) && md5Matches(files->getStringFromFile(path), md5)) {
            assetDone(key, false);
            continue;
        }
        network::sendGet(this, _remoteManifest->getPackageUrl() + key, 0,
                         [this, key](bool fetched, std::string body, std::string why) {
                             onAsset(key, fetched, body, why);
                         });
        return;
    }
    if (_state != State::UPDATING) return;
    if (!_failed.empty()) {
        _state = State::FAIL_TO_UPDATE;
        dispatchUpdateEvent(Code::UPDATE_FAILED, 0, "", std::to_string(_failed.size()) + " assets failed");
        return;
    }
    FileUtils* files = FileUtils::getInstance();
    if (!files->createDirectory(_storagePath) || !files->writeStringToFile(_remoteText, _storagePath + kManifestFile)) {
        _state = State::FAIL_TO_UPDATE;
        dispatchUpdateEvent(Code::UPDATE_FAILED, 0, "", "cannot write " + _storagePath + kManifestFile);
        return;
    }
    assignRetained(_localManifest, _remoteManifest);
    _state = State::UP_TO_DATE;
    dispatchUpdateEvent(Code::UPDATE_FINISHED, 100);
}

void AssetsManagerEx::onAsset(const std::string& key, bool fetched, const std::string& body,
                              const std::string& error) {
    if (_state != State::UPDATING) return;
    const auto asset = _remoteManifest->getAssets().find(key);
    const std::string md5 = asset == _remoteManifest->getAssets().end() ? "" : asset->second.md5;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = _storagePath + key;
    if (!fetched) {
        assetFailed(key, error);
    } else if (!md5Matches(body, md5)) {
        assetFailed(key, "MD5 mismatch");
    } else if (!files->createDirectory(folderOf(path)) || !files->writeStringToFile(body, path)) {
        assetFailed(key, "cannot write " + path);
    } else {
        assetDone(key, true);
    }
    downloadNext();
}

void AssetsManagerEx::assetFailed(const std::string& key, const std::string& why) {
    _failed.push_back(key);
    dispatchUpdateEvent(EventAssetsManagerEx::EventCode::ERROR_UPDATING, 0, key, why);
}

void AssetsManagerEx::assetDone(const std::string& key, bool fetched) {
    ++_done;
    if (fetched) dispatchUpdateEvent(EventAssetsManagerEx::EventCode::ASSET_UPDATED, 0, key);
    const float percent = _total ? 100.f * static_cast<float>(_done) / static_cast<float>(_total) : 100.f;
    dispatchUpdateEvent(EventAssetsManagerEx::EventCode::UPDATE_PROGRESSION, percent, key);
}

void AssetsManagerEx::dispatchUpdateEvent(EventAssetsManagerEx::EventCode code, float percent,
                                          const std::string& assetId, const std::string& message) {
    auto* event = new EventAssetsManagerEx(this, code, percent, assetId, message);
    retain();
    Director::getInstance()->getEventDispatcher()->dispatchEvent(event);
    event->release();
    release();
}

EventListenerAssetsManagerEx::EventListenerAssetsManagerEx(const std::string& eventName, Callback callback)
    : EventListenerCustom(eventName), _onEvent(std::move(callback)) {
    setCallback([this](EventCustom* event) {
        auto* own = dynamic_cast<EventAssetsManagerEx*>(event);
        if (own && _onEvent) _onEvent(own);
    });
}

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::create(AssetsManagerEx* manager, Callback callback) {
    if (!manager) return nullptr;
    auto* listener = new EventListenerAssetsManagerEx(manager->getEventName(), std::move(callback));
    listener->autorelease();
    return listener;
}

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::clone() {
    auto* listener = new EventListenerAssetsManagerEx(getEventName(), _onEvent);
    listener->autorelease();
    return listener;
}

}  // namespace engine::extension
