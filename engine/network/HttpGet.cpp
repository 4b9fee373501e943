#include "engine/network/HttpGet.h"

#include <utility>

#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine::network {

HttpRequest* sendGet(Ref* owner, const std::string& url, size_t maxBytes, HttpGetDone done) {
    owner->retain();
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setRequestType(HttpRequest::Type::GET);
    request->setMaxResponseBytes(maxBytes);
    request->setResponseCallback([owner, done = std::move(done)](HttpClient*, HttpResponse* response) {
        const long code = response->getResponseCode();
        const bool fetched = response->isSucceed() && code == 200;
        std::string why;
        if (!response->isSucceed()) why = response->getErrorBuffer();
        else if (code != 200) why = "status " + std::to_string(code);
        done(fetched, fetched ? response->getResponseDataString() : std::string(), why);
        owner->release();
    });
    HttpClient::getInstance()->sendImmediate(request);
    request->release();  // the client holds it until the callback
    return request;
}

}  // namespace engine::network
