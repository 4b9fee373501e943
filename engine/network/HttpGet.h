#pragma once
// A GET whose reply is wanted whole, for the asset updaters: `done` gets, on
// the main thread, whether the server answered 200, the body then (empty
// otherwise) and why not otherwise (the transfer's error, or "status N").
// `owner` is retained until `done` has run. maxBytes bounds the reply as
// HttpRequest's limit does (0: the client's own limits only).
#include <cstddef>
#include <functional>
#include <string>

namespace engine {
class Ref;
}  // namespace engine

namespace engine::network {

class HttpRequest;

using HttpGetDone = std::function<void(bool fetched, std::string body, std::string why)>;

// Returns the request, which the client holds until its callback has run
// (retain it to read its progress after that).
HttpRequest* sendGet(Ref* owner, const std::string& url, size_t maxBytes, HttpGetDone done);

}  // namespace engine::network
