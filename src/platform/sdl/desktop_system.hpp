// Links through xdg-open and the clipboard through SDL: the desktop's System service.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/services.hpp"

namespace morvane {

class DesktopSystem final : public System {
public:
    explicit DesktopSystem(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
    ~DesktopSystem() override;
    void openLink(const std::string& url, const std::string& target, LinkUse use = LinkUse::Web) override;
    void setClipboard(const std::string& text) override;
    std::string clipboard() const override;

    // Starts the opener on url, not waiting for it; false when there is nothing to open, when refused or when
    // it could not start. Only web pages (and mail where use says so) are handed over: any other scheme could
    // start a local program.
    bool launch(const std::string& url, LinkUse use = LinkUse::Web);
    // Collects openers that have finished, without waiting.
    void reap();

private:
    std::string opener_;
    std::vector<pid_t> children_;
};

}  // namespace morvane
