#pragma once
#include <map>
#include <optional>
#include <string>

namespace kavart {

struct Rgb {
    int r = 0, g = 0, b = 0;
    std::string hex() const;
    Rgb scaled(double k) const;                   // base x k, the flat shadow tone is x 0.78
    Rgb mixed(const Rgb& other, double t) const;  // t = share of other
};

std::optional<Rgb> parseHex(const std::string& text);  // "#RRGGBB"

// The named colours of the art direction, read from art/palette.xml.
class Palette {
public:
    bool load(const std::string& path, std::string* error);
    void set(const std::string& name, Rgb colour) { colours_[name] = colour; }
    std::optional<Rgb> find(const std::string& name) const;
    // A token, "#RRGGBB", or either with a tone suffix: ".shade" (x0.78), ".dark" (x0.6),
    // ".light" (35 % white), ".pale" (60 % white).
    std::optional<Rgb> resolve(const std::string& colourName) const;
    const std::map<std::string, Rgb>& colours() const { return colours_; }

private:
    std::map<std::string, Rgb> colours_;
};

}  // namespace kavart
