// Any bytes as an update manifest: it loads or not, never crashes, and what it
// holds is what a loaded manifest may hold. Used as an update uses it: its
// version ordered against others (an order: reflexive, antisymmetric), its
// changed assets against itself (none) and against nothing (all), and each
// asset key judged for the storage folder (a key taken never climbs out of it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/AutoreleasePool.h"
#include "engine/extension/Manifest.h"
#include "fuzz/FuzzSupport.h"

using engine::extension::Manifest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Manifest* manifest = Manifest::create();
    manifest->retain();
    const bool loaded = manifest->parseJSONString(std::string_view(reinterpret_cast<const char*>(data), size));
    if (loaded != manifest->isLoaded()) std::abort();
    if (!loaded && (!manifest->getAssets().empty() || !manifest->getVersion().empty())) std::abort();
    // Use what was read.
    size_t total = manifest->getPackageUrl().size() + manifest->getSearchPaths().size();
    for (const auto& [key, asset] : manifest->getAssets()) total += key.size() + asset.md5.size();
    if (manifest->versionEquals(manifest) != manifest->isVersionLoaded()) std::abort();

    const std::string& version = manifest->getVersion();
    fuzzsupport::check(Manifest::compareVersions(version, version) == 0, "a version equals itself");
    for (const char* other : {"", "0", "1.0", "1.10.2", "2.a", "01.0"}) {
        fuzzsupport::check(Manifest::compareVersions(version, other) == -Manifest::compareVersions(other, version),
                           "the order is antisymmetric");
    }
    fuzzsupport::check(manifest->changedAssets(manifest).empty(), "nothing changed against itself");
    fuzzsupport::check(manifest->changedAssets(nullptr).size() == manifest->getAssets().size(),
                       "everything changed against nothing");
    for (const auto& [key, asset] : manifest->getAssets()) {
        if (!Manifest::isSafeAssetKey(key)) continue;
        const std::string wrapped = "/" + key + "/";
        fuzzsupport::check(key.front() != '/' && wrapped.find("/../") == std::string::npos &&
                               wrapped.find("/./") == std::string::npos && key.find('\0') == std::string::npos,
                           "a safe key stays inside the folder");
    }
    manifest->release();
    engine::AutoreleasePool::getInstance()->clear();   // the manifest made this run goes now
    return total == static_cast<size_t>(-1) ? 1 : 0;
}
