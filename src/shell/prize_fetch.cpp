#include "shell/prize_fetch.hpp"

#include <memory>

#include "build_settings.hpp"

namespace morvane {

void prizeFetch(Stage& stage, const Clip& owner, PrizeFetchMembers m,
                std::function<void(RequestId, const Download&)> completed) {
    m.document = LinksFile{};
    m.location = settings::kPrizeFileUrl;
    m.request = PrizeRequest{m.location};
    m.loader = PrizeLoader{};
    // A completion never runs inside fetchText, so the id is known by the time it is read.
    auto id = std::make_shared<RequestId>(0);
    m.loader.request = stage.fetchText(
        owner, m.request.url, [id, completed = std::move(completed)](const Download& d) { completed(*id, d); });
    *id = m.loader.request;
}

bool takePrizeFile(PrizeFetchMembers m, RequestId completed, const Download& d) {
    // A failed download (no answer, an error status, over the size cap) has no body.
    if (completed == m.loader.request && d.ok) m.loader.body = d.body;
    if (!m.loader.body) return false;
    std::optional<LinksFile> file = readLinksFile(*m.loader.body, kPrizes);
    if (!file) return false;  // broken markup: keep what is there
    m.document = std::move(*file);
    return true;
}

}  // namespace morvane
