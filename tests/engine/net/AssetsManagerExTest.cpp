// The manifest-driven assets manager against the local patch host: version
// checks, the changed assets fetched and checked by MD5 into the storage
// folder, resuming, retrying what failed, and every error on the way.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/extension/AssetsManagerEx.h"
#include "engine/extension/Manifest.h"
#include "engine/files/FileUtils.h"
#include "engine/network/HttpClient.h"
#include "support/PatchHost.h"
#include "support/TestSupport.h"

namespace {

using engine::extension::AssetsManagerEx;
using engine::extension::EventAssetsManagerEx;
using engine::extension::EventListenerAssetsManagerEx;
using testsupport::PatchHost;
using namespace std::chrono_literals;

// MD5 digests of the served files' contents.
constexpr const char* kA1 = "27f237e6b7f96587b6202ff3607ad88a";   // "A1"
constexpr const char* kA2 = "c6bdf6f65f3845da9085e9ae5790b494";   // "A2"
constexpr const char* kB = "9d5ed678fe57bcca610140957afab571";    // "B"
constexpr const char* kC = "0D61F8370CAD1D412F80B84D143E1257";    // "C", in capitals
constexpr const char* kFixed = "cec315e3d0975e5cc2811d5d8725f149";   // "fixed"

class AssetsManagerExTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance();
        ASSERT_TRUE(_host.ready()) << _host.error();
        _host.writeFile("p/a.txt", "A2");
        _host.writeFile("p/b.txt", "B");
        _host.writeFile("p/dir/c.txt", "C");
        _host.writeFile("p/bad.txt", "not it");
        _host.writeFile("m/broken.manifest", "{\"version\": ");
    }
    void TearDown() override {
        engine::network::HttpClient::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        engine::Director::destroyInstance();
    }
    std::string url(const std::string& path) const { return PatchHost::url(_host.primaryPort(), path); }
    // A manifest's text: its version, where the newest one is, and its assets
    // as a JSON object's members.
    std::string manifest(const std::string& version, const std::string& remote, const std::string& assets) const {
        return R"({"version": ")" + version + R"(", "packageUrl": ")" + url("/p/") + R"(", "remoteManifestUrl": ")" +
               url(remote) + R"(", "assets": {)" + assets + "}}";
    }
    static std::string asset(const std::string& key, const std::string& md5) {
        return "\"" + key + "\": {\"md5\": \"" + md5 + "\"}";
    }
    // Runs the call and waits until the manager is idle again; the events heard, in words.
    std::vector<std::string> run(AssetsManagerEx* manager, void (AssetsManagerEx::*call)()) {
        std::vector<std::string> heard;
        auto* listener = EventListenerAssetsManagerEx::create(manager, [&heard](EventAssetsManagerEx* event) {
            static const char* const kNames[] = {"no local manifest", "download manifest error", "parse error",
                                                 "new version",      "up to date",              "progress",
                                                 "updated",          "error",                   "finished",
                                                 "failed",           "decompress error"};
            std::string text = kNames[event->getEventCode()];
            if (event->getEventCode() == 5) text += " " + std::to_string(static_cast<int>(event->getPercent()));
            if (!event->getAssetId().empty()) text += " " + event->getAssetId();
            if (event->getEventCode() == 7 || event->getEventCode() == 1) text += ": " + event->getMessage();
            heard.push_back(text);
        });
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
        (manager->*call)();
        testsupport::pumpMainThreadUntil(
            [manager] {
                const auto state = manager->getState();
                return state != AssetsManagerEx::State::CHECKING && state != AssetsManagerEx::State::UPDATING;
            },
            10000ms);
        dispatcher->removeEventListener(listener);
        return heard;
    }
    // Paths on the host fetched since the last call.
    std::vector<std::string> fetched() {
        std::vector<std::string> paths;
        const auto requests = _host.requests();
        for (size_t i = _seen; i < requests.size(); ++i) paths.push_back(requests[i].path);
        _seen = requests.size();
        return paths;
    }

    PatchHost _host;
    testsupport::TempDir _dir;
    size_t _seen = 0;
};

TEST_F(AssetsManagerExTest, UpdatesTheChangedAssetsOrSaysWhyNot) {
    const std::string local = _dir.write(
        "local.manifest", manifest("1.0", "/m/remote.manifest", asset("a.txt", kA1) + ", " + asset("b.txt", kB)));
    const std::string newer = asset("a.txt", kA2) + ", " + asset("b.txt", kB) + ", " + asset("dir/c.txt", kC);
    struct Case {
        const char* what;
        std::string remote;      // the remote manifest's text ("": none served)
        std::string prefilled;   // dir/c.txt already in the storage folder with this text
        std::vector<std::string> heard;
        std::vector<std::string> fetched;
    };
    const Case cases[] = {
        {"a newer version: its changed and new assets", manifest("1.1", "/m/remote.manifest", newer), "",
         {"new version", "updated a.txt", "progress 50 a.txt", "updated dir/c.txt", "progress 100 dir/c.txt",
          "finished"},
         {"/m/remote.manifest", "/p/a.txt", "/p/dir/c.txt"}},
        {"resumed: an asset already stored is kept", manifest("1.1", "/m/remote.manifest", newer), "C",
         {"new version", "updated a.txt", "progress 50 a.txt", "progress 100 dir/c.txt", "finished"},
         {"/m/remote.manifest", "/p/a.txt"}},
        {"a stored file of another digest is fetched again", manifest("1.1", "/m/remote.manifest", newer), "old",
         {"new version", "updated a.txt", "progress 50 a.txt", "updated dir/c.txt", "progress 100 dir/c.txt",
          "finished"},
         {"/m/remote.manifest", "/p/a.txt", "/p/dir/c.txt"}},
        {"the same version", manifest("1.0", "/m/remote.manifest", newer), "", {"up to date"}, {"/m/remote.manifest"}},
        {"an older version", manifest("0.9", "/m/remote.manifest", newer), "", {"up to date"}, {"/m/remote.manifest"}},
        {"a wrong digest fails its asset only",
         manifest("1.1", "/m/remote.manifest", asset("bad.txt", kFixed) + ", " + asset("dir/c.txt", kC)), "",
         {"new version", "error bad.txt: MD5 mismatch", "updated dir/c.txt", "progress 50 dir/c.txt", "failed"},
         {"/m/remote.manifest", "/p/bad.txt", "/p/dir/c.txt"}},
        {"a key leaving the folder is not fetched",
         manifest("1.1", "/m/remote.manifest", asset("../evil.txt", kB)), "",
         {"new version", "error ../evil.txt: unsafe asset key", "failed"}, {"/m/remote.manifest"}},
        {"a missing asset", manifest("1.1", "/m/remote.manifest", asset("none.txt", kB)), "",
         {"new version", "error none.txt: status 404", "failed"}, {"/m/remote.manifest", "/p/none.txt"}},
        {"no remote manifest", "", "", {"download manifest error: status 404"}, {"/m/remote.manifest"}},
        {"a remote manifest without a version", R"({"assets": {}})", "", {"parse error"}, {"/m/remote.manifest"}},
        {"not a manifest at all", "{\"version\": ", "", {"parse error"}, {"/m/remote.manifest"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string storage = _dir.path() + "/s" + std::to_string(++n);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->removeFile(_host.root() + "/m/remote.manifest");
        if (!c.remote.empty()) _host.writeFile("m/remote.manifest", c.remote);
        if (!c.prefilled.empty()) _dir.write("s" + std::to_string(n) + "/dir/c.txt", c.prefilled);
        AssetsManagerEx* manager = AssetsManagerEx::create(local, storage);
        fetched();
        EXPECT_EQ(run(manager, &AssetsManagerEx::update), c.heard);
        EXPECT_EQ(fetched(), c.fetched);
        const bool finished = c.heard.back() == "finished";
        EXPECT_EQ(manager->getState(), finished                  ? AssetsManagerEx::State::UP_TO_DATE
                                       : c.heard.back() == "failed" ? AssetsManagerEx::State::FAIL_TO_UPDATE
                                       : c.heard.back() == "up to date" ? AssetsManagerEx::State::UP_TO_DATE
                                                                         : AssetsManagerEx::State::UNCHECKED);
        EXPECT_EQ(files->isFileExist(storage + "/" + AssetsManagerEx::kManifestFile), finished);
        if (finished) {
            EXPECT_EQ(files->getStringFromFile(storage + "/a.txt"), "A2");
            EXPECT_EQ(files->getStringFromFile(storage + "/dir/c.txt"), "C");
            EXPECT_FALSE(files->isFileExist(storage + "/b.txt")) << "unchanged: not fetched";
            EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1.1");
        }
        EXPECT_FALSE(files->isFileExist(storage + "/bad.txt"));
        EXPECT_FALSE(files->isFileExist(_dir.path() + "/evil.txt"));
    }
}

// A finished update's manifest is the local one from then on; checkUpdate only
// compares versions.
TEST_F(AssetsManagerExTest, TheStoredManifestIsTheLocalOneAfterAnUpdate) {
    const std::string local = _dir.write("local.manifest", manifest("1.0", "/m/remote.manifest", asset("a.txt", kA1)));
    _host.writeFile("m/remote.manifest", manifest("1.1", "/m/remote.manifest", asset("a.txt", kA2)));
    const std::string storage = _dir.path() + "/store";
    EXPECT_EQ(run(AssetsManagerEx::create(local, storage), &AssetsManagerEx::checkUpdate),
              std::vector<std::string>{"new version"});
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(storage + "/a.txt")) << "a check fetches no asset";
    EXPECT_EQ(run(AssetsManagerEx::create(local, storage), &AssetsManagerEx::update).back(), "finished");
    AssetsManagerEx* again = AssetsManagerEx::create(local, storage);
    EXPECT_EQ(again->getLocalManifest()->getVersion(), "1.1");
    EXPECT_EQ(run(again, &AssetsManagerEx::checkUpdate), std::vector<std::string>{"up to date"});
    AssetsManagerEx* without = AssetsManagerEx::create(_dir.file("none.manifest"), _dir.path() + "/other");
    EXPECT_EQ(run(without, &AssetsManagerEx::update), std::vector<std::string>{"no local manifest"});
}

// What failed is fetched again by downloadFailedAssets, and only that.
TEST_F(AssetsManagerExTest, FailedAssetsAreFetchedAgain) {
    const std::string local = _dir.write("local.manifest", manifest("1.0", "/m/remote.manifest", ""));
    _host.writeFile("m/remote.manifest",
                    manifest("2", "/m/remote.manifest", asset("bad.txt", kFixed) + ", " + asset("b.txt", kB)));
    AssetsManagerEx* manager = AssetsManagerEx::create(local, _dir.path() + "/store");
    EXPECT_EQ(run(manager, &AssetsManagerEx::update).back(), "failed");
    _host.writeFile("p/bad.txt", "fixed");
    fetched();
    EXPECT_EQ(run(manager, &AssetsManagerEx::downloadFailedAssets),
              (std::vector<std::string>{"updated bad.txt", "progress 100 bad.txt", "finished"}));
    EXPECT_EQ(fetched(), std::vector<std::string>{"/p/bad.txt"});
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(_dir.path() + "/store/bad.txt"), "fixed");
    EXPECT_EQ(run(manager, &AssetsManagerEx::downloadFailedAssets), std::vector<std::string>{}) << "nothing failed";
}

}  // namespace
