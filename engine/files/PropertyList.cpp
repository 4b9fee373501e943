#include "engine/files/PropertyList.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr int kMaxDepth = 32;

bool readValue(const tinyxml2::XMLElement* element, int depth, Value* out);

bool readDict(const tinyxml2::XMLElement* element, int depth, Value* out) {
    ValueMap map;
    for (const tinyxml2::XMLElement* key = element->FirstChildElement(); key; key = key->NextSiblingElement()) {
        if (std::string_view(key->Name()) != "key") return false;
        const tinyxml2::XMLElement* value = key->NextSiblingElement();
        if (!value) return false;
        Value read;
        if (!readValue(value, depth + 1, &read)) return false;
        map.insert_or_assign(key->GetText() ? key->GetText() : "", std::move(read));
        key = value;
    }
    *out = Value(std::move(map));
    return true;
}

bool readValue(const tinyxml2::XMLElement* element, int depth, Value* out) {
    if (depth > kMaxDepth) return false;
    const std::string_view name = element->Name();
    const char* text = element->GetText() ? element->GetText() : "";
    if (name == "dict") return readDict(element, depth, out);
    if (name == "array") {
        ValueVector items;
        for (const tinyxml2::XMLElement* item = element->FirstChildElement(); item; item = item->NextSiblingElement()) {
            Value read;
            if (!readValue(item, depth + 1, &read)) return false;
            items.push_back(std::move(read));
        }
        *out = Value(std::move(items));
    } else if (name == "string" || name == "key") {
        *out = Value(text);
    } else if (name == "integer" || name == "real") {
        *out = Value(std::strtod(text, nullptr));
    } else if (name == "true" || name == "false") {
        *out = Value(name == "true");
    } else {
        *out = Value();
    }
    return true;
}

// The shortest text strtod reads back as the same double.
std::string realText(double value) {
    char text[40];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) return text;
    }
    return text;   // NaN: no digit count reads back as itself
}

bool writeValue(tinyxml2::XMLPrinter& printer, const Value& value, int depth);

template <class Map>
bool writeDict(tinyxml2::XMLPrinter& printer, const Map& map, int depth) {
    std::vector<std::pair<std::string, const Value*>> entries;
    entries.reserve(map.size());
    for (const auto& [key, item] : map) {
        if constexpr (std::is_same_v<std::decay_t<decltype(key)>, std::string>) {
            entries.emplace_back(key, &item);
        } else {
            entries.emplace_back(std::to_string(key), &item);
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    printer.OpenElement("dict");
    for (const auto& [key, item] : entries) {
        printer.OpenElement("key");
        printer.PushText(key.c_str());
        printer.CloseElement();
        if (!writeValue(printer, *item, depth + 1)) return false;
    }
    printer.CloseElement();
    return true;
}

void textElement(tinyxml2::XMLPrinter& printer, const char* name, const std::string& text) {
    printer.OpenElement(name);
    printer.PushText(text.c_str());
    printer.CloseElement();
}

bool writeValue(tinyxml2::XMLPrinter& printer, const Value& value, int depth) {
    if (depth > kMaxDepth) return false;
    switch (value.getType()) {
    case Value::Type::NONE: textElement(printer, "string", ""); return true;
    case Value::Type::BYTE:
    case Value::Type::INTEGER:
    case Value::Type::UNSIGNED: textElement(printer, "integer", value.asString()); return true;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE: textElement(printer, "real", realText(value.asDouble())); return true;
    case Value::Type::BOOLEAN:
        printer.OpenElement(value.asBool() ? "true" : "false");
        printer.CloseElement();
        return true;
    case Value::Type::STRING: textElement(printer, "string", value.asString()); return true;
    case Value::Type::VECTOR:
        printer.OpenElement("array");
        for (const Value& item : value.asValueVector()) {
            if (!writeValue(printer, item, depth + 1)) return false;
        }
        printer.CloseElement();
        return true;
    case Value::Type::MAP: return writeDict(printer, value.asValueMap(), depth);
    case Value::Type::INT_KEY_MAP: return writeDict(printer, value.asIntKeyMap(), depth);
    }
    return false;
}

}  // namespace

bool writePropertyList(const Value& value, std::string* out) {
    tinyxml2::XMLPrinter printer;
    printer.PushHeader(false, true);
    printer.PushUnknown("DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    printer.OpenElement("plist");
    printer.PushAttribute("version", "1.0");
    if (!writeValue(printer, value, 0)) return false;
    printer.CloseElement();
    *out = printer.CStr();
    return true;
}

bool parsePropertyList(std::string_view text, Value* out) {
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) return false;
    const tinyxml2::XMLElement* top = std::string_view(root->Name()) == "plist" ? root->FirstChildElement() : root;
    if (!top) return false;
    return readValue(top, 0, out);
}

}  // namespace engine
