// A mask and a text through the mask edit's rules, apart from any widget: the
// input's first line is the mask, the rest the text.  Beside not crashing, a
// placed text fills every position, placing what it answers gives the same
// edit text again, and closing a group keeps the edit text's length and
// answers a position inside it.
#include "framework/ui/EditMask.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const size_t end = input.find('\n');
    const std::string_view maskText = input.substr(0, end);
    const std::string_view text = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);

    const TEditMask mask(maskText);
    mask.QtInputMask();
    const std::string editText = mask.EditTextOf(text);
    const std::string answered = mask.TextOf(editText);
    mask.IsComplete(editText);
    if (!mask.IsMasked())
        return 0;
    require(static_cast<int>(editText.size()) == mask.Length());
    require(mask.EditTextOf(answered) == editText);
    require(mask.TextOf(mask.EmptyEditText()) == mask.EmptyText());
    for (int position = 0; position <= mask.Length(); ++position) {
        for (char c : {':', '/', '-', ' ', '.', '0', 'x'}) {
            std::string closed = editText;
            const int next = mask.CloseGroup(closed, position, c);
            require(next == -1 || (next >= 0 && next <= mask.Length()));
            require(closed.size() == editText.size());
        }
        if (position < mask.Length())
            mask.Accepts(position, text.empty() ? ' ' : text[0]);
    }
    return 0;
}
