// The text-input model under arbitrary edits: each input byte is one edit (typing, paste, deleting, moving),
// the rest of the input the text typed or pasted. The field stays valid UTF-8 within its cap, the caret on a
// character boundary inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/stage.hpp"
#include "platform/text_input.hpp"

namespace {

bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morvane;
    Stage stage{Services{}};
    auto* field = static_cast<TextInput*>(stage.root().addChild(std::make_unique<TextInput>(stage, nullptr)));
    TextInputModel model;
    model.pointerDown(field);
    std::string_view in(reinterpret_cast<const char*>(data), size);
    for (std::size_t i = 0; i < in.size(); ++i) {
        std::string_view rest = in.substr(i + 1, std::min<std::size_t>(in.size() - i - 1, 40));
        switch (static_cast<unsigned char>(in[i]) % 10) {
            case 0: model.insert(rest); i += rest.size(); break;
            case 1: model.paste(rest); i += rest.size(); break;
            case 2: model.backspace(); break;
            case 3: model.deleteForward(); break;
            case 4: model.left(); break;
            case 5: model.right(); break;
            case 6: model.home(); break;
            case 7: model.end(); break;
            case 8: model.replaceAll(rest); i += rest.size(); break;
            default: field->setVisible(!field->visible()); break;  // a hidden field takes no typing
        }
        const std::string& t = field->text();
        if (!validUtf8(t) || utf8Length(t) > TextInputModel::kMaxChars) std::abort();
        if (field->caret > t.size()) std::abort();
        if (field->caret < t.size() && (static_cast<unsigned char>(t[field->caret]) & 0xC0) == 0x80) std::abort();
    }
    field->discard();
    stage.collectGarbage();
    if (model.focused()) std::abort();  // a discarded field loses the focus for good
    return 0;
}
