/*
 * Stores a label's text and finds which link lies under a world point. LinkAt brings the point
 * into the label's own units, has LayOut split the text into lines of shown characters, and turns
 * the offset from the top left into a row and a column. Each character carries its link's ID, so
 * the final lookup is a plain index.
 */
#include "engine/ui/label.h"

#include <cmath>
#include <vector>

#include "engine/scene_object.h"
#include "engine/transform.h"

namespace engine::ui {

namespace {

constexpr std::string_view kLinkOpen = "[url=";
constexpr std::string_view kLinkClose = "[/url]";

// One shown character per entry: the ID of the link it belongs to, "" outside links.
using Line = std::vector<std::string>;

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The shown characters of `text` by line, each with its link.
std::vector<Line> LayOut(std::string_view text) {
    std::vector<Line> lines(1);
    std::string link;
    size_t i = 0;
    while (i < text.size()) {
        // An opening tag counts only outside a link and with a non-empty ID before its "]";
        // otherwise its characters are laid out as shown text.
        if (link.empty() && text.substr(i, kLinkOpen.size()) == kLinkOpen) {
            const size_t end = text.find(']', i + kLinkOpen.size());
            if (end != std::string_view::npos && end > i + kLinkOpen.size()) {
                link = text.substr(i + kLinkOpen.size(), end - i - kLinkOpen.size());
                i = end + 1;
                continue;
            }
        }
        if (!link.empty() && text.substr(i, kLinkClose.size()) == kLinkClose) {
            link.clear();
            i += kLinkClose.size();
            continue;
        }
        // A line break leaves `link` set, so a link can run over several lines. The break itself
        // takes up no column.
        if (text[i] == '\n') {
            lines.emplace_back();
        } else if (!IsContinuationByte(text[i])) {
            lines.back().push_back(link);
        }
        ++i;
    }
    return lines;
}

}  // namespace

void Label::SetText(std::string_view text) {
    if (text != text_) {
        text_ = text;
        MarkChanged();
    }
}

std::string Label::LinkAt(glm::vec3 world_point) const {
    const glm::vec3 scale = transform().LossyScale();
    // Guards the divisions below, by the scale and by the line height.
    if (font_size <= 0 || scale.x == 0 || scale.y == 0) {
        return "";
    }
    const glm::vec3 centre = transform().Position();
    const float x = (world_point.x - centre.x) / scale.x;
    const float y = (world_point.y - centre.y) / scale.y;
    const std::vector<Line> lines = LayOut(text_);
    const float line_height = static_cast<float>(font_size);
    const float advance = line_height * 0.5f;
    // y grows upwards and the block is centred on 0. Two lines at size 24 give top 24, so y = 5
    // falls in row floor(19 / 24) = 0, the first line.
    const float top = line_height * static_cast<float>(lines.size()) * 0.5f;
    const float row = std::floor((top - y) / line_height);
    // The range is checked while `row` is still a float, because converting a negative float to
    // size_t is undefined.
    if (row < 0 || row >= static_cast<float>(lines.size())) {
        return "";
    }
    const Line& line = lines[static_cast<size_t>(row)];
    const float left = -advance * static_cast<float>(line.size()) * 0.5f;
    const float column = std::floor((x - left) / advance);
    if (column < 0 || column >= static_cast<float>(line.size())) {
        return "";
    }
    return line[static_cast<size_t>(column)];
}

}  // namespace engine::ui
