// Display pictures: how a control shows a value and how it takes typed text back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// A picture as written in a window definition or a list format: "s75" (a string of 75 bytes), "n-14"
// (a number 14 characters wide), "n10.2" (with two decimals); also between at-signs ("@S32@") and in
// either case. The default picture shows and takes values unchanged.
class Picture {
public:
    enum class Kind { None, String, Number };

    // Wider pictures are refused when parsed, so a number picture never pads to an absurd size.
    static constexpr std::size_t maxWidth = 65535;

    // What an entry stores from typed text, or a message for the user saying why the text is refused.
    struct Taken {
        std::string value;
        std::string error;
        bool ok() const { return error.empty(); }
    };

    Picture() = default;

    // An empty optional when the text is not a picture; the empty text is the default picture.
    static std::optional<Picture> parse(std::string_view text);

    Kind kind() const { return kind_; }
    std::size_t width() const { return width_; } // 0 for the default picture
    std::size_t decimals() const { return decimals_; }

    // The screen text. A string is cut to the width at a character boundary and never padded. A number
    // (a text that is not a number counts as 0) is rounded half away from zero and right-justified; one
    // that does not fit shows as a row of '#' as wide as the picture, so a wrong number is never shown.
    std::string show(std::string_view value) const;

    // A number comes back as its shortest decimal text ("1.5", "-3", "0"), rounded to the picture's
    // decimals; blanks around it are ignored and a blank text is 0.
    Taken take(std::string_view typed) const;

private:
    Kind kind_ = Kind::None;
    std::size_t width_ = 0;
    std::size_t decimals_ = 0;
};

} // namespace rt
