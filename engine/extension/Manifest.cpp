#include "engine/extension/Manifest.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Json.h"
#include "engine/files/FileUtils.h"

namespace engine::extension {

namespace {

std::string textOf(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = jsonMember(object, name);
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

}  // namespace

Manifest* Manifest::create(const std::string& manifestUrl) {
    auto* manifest = new Manifest;
    if (!manifestUrl.empty()) manifest->parseFile(manifestUrl);
    manifest->autorelease();
    return manifest;
}

void Manifest::clear() {
    _loaded = false;
    _packageUrl.clear();
    _remoteManifestUrl.clear();
    _remoteVersionUrl.clear();
    _version.clear();
    _engineVersion.clear();
    _searchPaths.clear();
    _assets.clear();
}

bool Manifest::parseFile(const std::string& manifestUrl) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(manifestUrl);
    if (path.empty() || !files->isFileExist(path)) {
        clear();
        return false;
    }
    return parseJSONString(files->getStringFromFile(path));
}

bool Manifest::parseJSONString(std::string_view content) {
    clear();
    rapidjson::Document document;
    if (!parseJson(content, document) || !document.IsObject()) return false;
    _packageUrl = textOf(document, "packageUrl");
    _remoteManifestUrl = textOf(document, "remoteManifestUrl");
    _remoteVersionUrl = textOf(document, "remoteVersionUrl");
    _version = textOf(document, "version");
    _engineVersion = textOf(document, "engineVersion");
    if (const rapidjson::Value* paths = jsonMember(document, "searchPaths"); paths && paths->IsArray()) {
        for (const rapidjson::Value& path : paths->GetArray()) {
            if (path.IsString()) _searchPaths.emplace_back(path.GetString(), path.GetStringLength());
        }
    }
    if (const rapidjson::Value* assets = jsonMember(document, "assets"); assets && assets->IsObject()) {
        for (const auto& member : assets->GetObject()) {
            if (!member.value.IsObject()) continue;
            Asset asset;
            asset.md5 = textOf(member.value, "md5");
            asset.group = textOf(member.value, "group");
            const rapidjson::Value* compressed = jsonMember(member.value, "compressed");
            asset.compressed = compressed && compressed->IsBool() && compressed->GetBool();
            _assets[std::string(member.name.GetString(), member.name.GetStringLength())] = std::move(asset);
        }
    }
    _loaded = true;
    return true;
}

bool Manifest::versionEquals(const Manifest* other) const {
    return other && isVersionLoaded() && other->isVersionLoaded() && _version == other->_version;
}

namespace {
std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string_view> partsOf(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

std::vector<std::string> Manifest::changedAssets(const Manifest* from) const {
    std::vector<std::string> changed;
    for (const auto& [key, asset] : _assets) {
        if (from) {
            const auto old = from->_assets.find(key);
            if (old != from->_assets.end() && lowerCase(old->second.md5) == lowerCase(asset.md5)) continue;
        }
        changed.push_back(key);
    }
    return changed;
}

int Manifest::compareVersions(const std::string& a, const std::string& b) {
    const std::vector<std::string_view> left = partsOf(a, '.'), right = partsOf(b, '.');
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        std::string_view x = i < left.size() ? left[i] : "0";
        std::string_view y = i < right.size() ? right[i] : "0";
        if (allDigits(x) && allDigits(y)) {
            // By number without converting: leading zeros dropped, then the longer is larger.
            x.remove_prefix(std::min(x.find_first_not_of('0'), x.size()));
            y.remove_prefix(std::min(y.find_first_not_of('0'), y.size()));
            if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
        }
        if (const int order = x.compare(y); order != 0) return order < 0 ? -1 : 1;
    }
    return 0;
}

bool Manifest::isSafeAssetKey(const std::string& key) {
    if (key.empty() || key.size() > 1024 || key.front() == '/') return false;
    if (key.find('\\') != std::string::npos || key.find('\0') != std::string::npos) return false;
    for (std::string_view part : partsOf(key, '/')) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    return true;
}

}  // namespace engine::extension
