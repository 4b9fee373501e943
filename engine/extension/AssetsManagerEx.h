#pragma once
// The manifest-driven assets manager: brings a storage folder up to the newest
// manifest a server offers, over the engine's HTTP client.
//
// The local manifest is the one at the manifest url (through FileUtils), or the
// one a finished update left in the storage folder (kManifestFile) when that
// names a newer version. checkUpdate() fetches the manifest its
// remoteManifestUrl names and compares versions (Manifest::compareVersions):
// ERROR_NO_LOCAL_MANIFEST (no local manifest loaded), ERROR_DOWNLOAD_MANIFEST
// (not fetched: no reply or not status 200; the message says why),
// ERROR_PARSE_MANIFEST (not a manifest with a version), ALREADY_UP_TO_DATE (not
// newer) or NEW_VERSION_FOUND. update() does the same and, for a newer version
// (or at once after NEW_VERSION_FOUND), downloads the changed assets
// (Manifest::changedAssets against the local manifest) one at a time from
// packageUrl + key into the storage folder + key, folders made as needed:
//   - a key that would leave the storage folder (Manifest::isSafeAssetKey) is
//     not fetched: ERROR_UPDATING "unsafe asset key";
//   - resuming: a file already in the storage folder with the asset's MD5 is
//     kept and counts as done (an update cut short goes on where it stopped);
//   - a fetched file whose MD5 is not the manifest's (compared without regard to
//     case; an asset without one takes any) is not written: ERROR_UPDATING
//     "MD5 mismatch"; a failed fetch or write: ERROR_UPDATING with why;
//   - every asset done gives ASSET_UPDATED (fetched ones) and
//     UPDATE_PROGRESSION with the percent of the changed assets done.
// At the end: UPDATE_FAILED when an asset failed (downloadFailedAssets() tries
// those again), else the remote manifest is written to the storage folder and
// becomes the local one, and UPDATE_FINISHED. Compressed assets are stored as
// fetched (not unpacked).
//
// A call while a check or an update runs does nothing. The manager is retained
// while a transfer is under way. Events are custom events under the manager's
// own event name; each EventListenerAssetsManagerEx hears those of its manager
// only; listeners may call the manager again from them. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/EventListener.h"

namespace engine::extension {

class AssetsManagerEx;
class Manifest;

class EventAssetsManagerEx : public EventCustom {
public:
    enum class EventCode : int {
        ERROR_NO_LOCAL_MANIFEST = 0,
        ERROR_DOWNLOAD_MANIFEST,
        ERROR_PARSE_MANIFEST,
        NEW_VERSION_FOUND,
        ALREADY_UP_TO_DATE,
        UPDATE_PROGRESSION,
        ASSET_UPDATED,
        ERROR_UPDATING,
        UPDATE_FINISHED,
        UPDATE_FAILED,
        ERROR_DECOMPRESS,
    };

    EventAssetsManagerEx(AssetsManagerEx* manager, EventCode code, float percent, std::string assetId,
                         std::string message);
    // The code as a number (0 ERROR_NO_LOCAL_MANIFEST ... 10 ERROR_DECOMPRESS).
    int getEventCode() const { return static_cast<int>(_code); }
    float getPercent() const { return _percent; }
    const std::string& getAssetId() const { return _assetId; }
    const std::string& getMessage() const { return _message; }
    AssetsManagerEx* getAssetsManagerEx() const { return _manager; }

private:
    AssetsManagerEx* _manager;
    EventCode _code;
    float _percent;
    std::string _assetId;
    std::string _message;
};

class AssetsManagerEx : public Ref {
public:
    enum class State { UNCHECKED, CHECKING, NEED_UPDATE, UPDATING, UP_TO_DATE, FAIL_TO_UPDATE };
    static constexpr const char* kManifestFile = "project.manifest";

    // The storage path gains a trailing '/' when it lacks one.
    static AssetsManagerEx* create(const std::string& manifestUrl, const std::string& storagePath);
    const std::string& getManifestUrl() const { return _manifestUrl; }
    const std::string& getStoragePath() const { return _storagePath; }
    // The local manifest (see above), read on first use (engine/extension/Manifest.h);
    // not loaded when no file can be read.
    Manifest* getLocalManifest();
    // The manifest last fetched; null before.
    Manifest* getRemoteManifest() const { return _remoteManifest; }
    State getState() const { return _state; }
    void checkUpdate();
    void update();
    // After UPDATE_FAILED: fetches the failed assets again; otherwise nothing.
    void downloadFailedAssets();
    // The name its events go out under.
    const std::string& getEventName() const { return _eventName; }
    // Raises one event to this manager's listeners.
    void dispatchUpdateEvent(EventAssetsManagerEx::EventCode code, float percent = 0, const std::string& assetId = "",
                             const std::string& message = "");

private:
    AssetsManagerEx(std::string manifestUrl, std::string storagePath);
    ~AssetsManagerEx() override;
    void start(bool download);
    void onRemoteManifest(bool fetched, const std::string& body, const std::string& error, bool download);
    void startDownloads();
    // Fetches or keeps the queued assets until one is fetching or none is left.
    void downloadNext();
    void onAsset(const std::string& key, bool fetched, const std::string& body, const std::string& error);
    void assetFailed(const std::string& key, const std::string& why);
    void assetDone(const std::string& key, bool fetched);

    Manifest* _localManifest = nullptr;    // retained
    Manifest* _remoteManifest = nullptr;   // retained
    std::string _remoteText;
    std::string _manifestUrl;
    std::string _storagePath;
    std::string _eventName;
    State _state = State::UNCHECKED;
    std::vector<std::string> _queue;    // assets still to do, in order
    size_t _next = 0;                   // the next in _queue
    std::vector<std::string> _failed;
    size_t _total = 0, _done = 0;
};

class EventListenerAssetsManagerEx : public EventListenerCustom {
public:
    using Callback = std::function<void(EventAssetsManagerEx*)>;
    // Hears the manager's events (the manager is not retained); null without one.
    static EventListenerAssetsManagerEx* create(AssetsManagerEx* manager, Callback callback);
    EventListenerAssetsManagerEx* clone() override;

private:
    EventListenerAssetsManagerEx(const std::string& eventName, Callback callback);
    Callback _onEvent;
};

}  // namespace engine::extension
