// Links through xdg-open and the clipboard through SDL: the desktop's System service.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/services.hpp"

namespace morvane {

// Only web pages and mail are handed to the desktop; any other scheme could start a local program.
bool isOpenableLink(const std::string& url);

class DesktopSystem final : public System {
public:
    explicit DesktopSystem(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
    ~DesktopSystem() override;
    void openLink(const std::string& url, const std::string& target) override;
    void setClipboard(const std::string& text) override;
    std::string clipboard() const override;

    // Starts the opener on url, not waiting for it; false when refused or it could not start.
    bool launch(const std::string& url);
    // Collects openers that have finished, without waiting.
    void reap();

private:
    std::string opener_;
    std::vector<pid_t> children_;
};

}  // namespace morvane
