// The prize file's fetch, run on entry of the prize list and of the prize wheel, each on its own members.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/links_file.hpp"
#include "platform/stage.hpp"

namespace morvane {

inline constexpr int kPrizes = 16;  // `link1` to `link16`

// A GET of the prize file, with no headers or body of the game's own; redirects are followed.
struct PrizeRequest {
    std::string url;
};

// The download of a screen's latest request; it holds the body once that download is complete.
struct PrizeLoader {
    RequestId request = 0;
    std::optional<std::string> body;
};

// One screen's prize-fetch members, as the screen flow holds them.
struct PrizeFetchMembers {
    LinksFile& document;
    std::string& location;
    PrizeRequest& request;
    PrizeLoader& loader;
};

// Empties the document and starts the download, owned by owner. Every completion of a request started
// here reaches completed with that request's id, also after the screen was left.
void prizeFetch(Stage& stage, const Clip& owner, PrizeFetchMembers m,
                std::function<void(RequestId, const Download&)> completed);

// Only the screen's latest request counts: its body, once it has one and the body parses, becomes the
// document. True when the document was replaced.
bool takePrizeFile(PrizeFetchMembers m, RequestId completed, const Download& d);

}  // namespace morvane
