// The rules an update manifest is judged by: version order, the assets that
// changed between two manifests, and which asset keys stay inside the storage
// folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/extension/Manifest.h"

namespace {

using engine::extension::Manifest;

TEST(ManifestRules, VersionsCompareByTheirParts) {
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"equal", "1.2.3", "1.2.3", 0},
        {"by number, not text", "1.10", "1.9", 1},
        {"leading zeros do not count", "1.007", "1.7", 0},
        {"a missing part is 0", "1.2", "1.2.0", 0},
        {"a missing part below a real one", "1.2", "1.2.1", -1},
        {"longer numbers than any integer", "1.123456789012345678901234567890", "1.99", 1},
        {"words as text", "1.0.beta", "1.0.alpha", 1},
        {"a number against a word: as text", "1.0.9", "1.0.a", -1},
        {"empty against a version", "", "0.1", -1},
        {"both empty", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Manifest::compareVersions(c.a, c.b), c.order);
        EXPECT_EQ(Manifest::compareVersions(c.b, c.a), -c.order) << "the other way round";
    }
}

TEST(ManifestRules, AssetKeysStayInsideTheStorageFolder) {
    struct Case {
        const char* what;
        std::string key;
        bool safe;
    };
    const Case cases[] = {
        {"a file", "a.png", true},
        {"in folders", "res/ui/a.png", true},
        {"dots inside a name", "a..b/..c", true},
        {"empty", "", false},
        {"absolute", "/etc/passwd", false},
        {"up a folder", "res/../../a", false},
        {"only up", "..", false},
        {"a dot part", "res/./a", false},
        {"an empty part", "res//a", false},
        {"a trailing slash", "res/", false},
        {"a backslash", "res\\..\\a", false},
        {"a NUL", std::string("a\0b", 3), false},
        {"too long", std::string(1025, 'a'), false},
        {"just long enough", std::string(1024, 'a'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Manifest::isSafeAssetKey(c.key), c.safe);
    }
}

TEST(ManifestRules, ChangedAssetsAreNewOrOfAnotherDigest) {
    Manifest* old = Manifest::create();
    ASSERT_TRUE(old->parseJSONString(R"({"version": "1", "assets": {
        "same": {"md5": "AB12"}, "changed": {"md5": "11"}, "gone": {"md5": "22"}}})"));
    Manifest* now = Manifest::create();
    ASSERT_TRUE(now->parseJSONString(R"({"version": "2", "assets": {
        "same": {"md5": "ab12"}, "changed": {"md5": "12"}, "added": {"md5": "33"}, "bare": {}}})"));
    EXPECT_EQ(now->changedAssets(old), (std::vector<std::string>{"added", "bare", "changed"}));
    EXPECT_EQ(now->changedAssets(nullptr), (std::vector<std::string>{"added", "bare", "changed", "same"}));
    EXPECT_EQ(old->changedAssets(old), std::vector<std::string>{});
    engine::AutoreleasePool::getInstance()->clear();
}

}  // namespace
