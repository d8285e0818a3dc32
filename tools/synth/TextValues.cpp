/*
 * Converts short pieces of text into numbers, times, gains, pitches and words. The unit readers
 * strip a suffix and pass the rest to parseNumber, which must consume all of it, so a stray
 * character gives nullopt instead of a partial value. Suffixes are matched with their case, and
 * longer ones are tested before those they end with. The splitting and comment helpers prepare the
 * lines that these readers are fed from.
 */
#include "synth/TextValues.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace kav::synth {

namespace {

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

// from_chars does not take a leading plus, so it is removed first. The end check refuses "12x",
// and the finite check refuses "inf" and "nan", which from_chars would accept.
std::optional<double> parseNumber(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> parseSeconds(std::string_view text) {
    text = trim(text);
    // Tested before "s", since "60ms" ends in both and would otherwise leave "60m", which is no
    // number. Here it gives 0.06.
    if (endsWith(text, "ms")) {
        auto v = parseNumber(text.substr(0, text.size() - 2));
        if (!v || *v < 0) return std::nullopt;
        return *v / 1000.0;
    }
    if (endsWith(text, "s")) text.remove_suffix(1);
    auto v = parseNumber(text);
    if (!v || *v < 0) return std::nullopt;
    return v;
}

double decibelsToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

// Negative decibels are fine because they give a gain below 1 (-20dB is 0.1); a bare number is
// already a gain and may not be negative.
std::optional<double> parseGain(std::string_view text) {
    text = trim(text);
    if (endsWith(text, "dB") || endsWith(text, "db")) {
        auto v = parseNumber(text.substr(0, text.size() - 2));
        if (!v) return std::nullopt;
        return decibelsToGain(*v);
    }
    auto v = parseNumber(text);
    if (!v || *v < 0) return std::nullopt;
    return v;
}

std::optional<int> parseNoteNumber(std::string_view text) {
    text = trim(text);
    if (text.size() < 2) return std::nullopt;
    // Semitones above C, indexed from A, because octave numbers change at C.
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    // The letter is already consumed, so a "b" here is a flat: "Bb3" is 11 - 1 = 10 within its
    // octave. Accidentals may be repeated.
    while (i < text.size() && (text[i] == '#' || text[i] == 'b')) {
        semitone += text[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i >= text.size()) return std::nullopt;
    int octave = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), octave);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // "Eb3" gives (3 + 1) * 12 + 3 = 51. An accidental can cross the octave: "Cb4" is 59, one
    // below C4.
    return (octave + 1) * 12 + semitone;
}

// Takes fractional notes too; 12 notes up from 69 doubles 440 to 880.
double noteToFrequency(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

std::optional<double> parseFrequency(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    // A leading letter decides for a note name, which must then carry an octave; "C" alone is
    // refused.
    if (std::isalpha(static_cast<unsigned char>(text[0]))) {
        auto note = parseNoteNumber(text);
        if (!note) return std::nullopt;
        return noteToFrequency(*note);
    }
    double scale = 1.0;
    // "kHz" must come before "Hz", or "2kHz" would leave "2k" for parseNumber to refuse.
    if (endsWith(text, "kHz")) {
        text.remove_suffix(3);
        scale = 1000.0;
    } else if (endsWith(text, "Hz")) {
        text.remove_suffix(2);
    } else if (endsWith(text, "k")) {
        text.remove_suffix(1);
        scale = 1000.0;
    }
    auto v = parseNumber(text);
    // Zero is refused as well, so a frequency that parses is positive.
    if (!v || *v <= 0) return std::nullopt;
    return *v * scale;
}

// The unit is required. "+12st" gives 2, "-1200c" gives 0.5, and a bare "2" is refused.
std::optional<double> parseBend(std::string_view text) {
    text = trim(text);
    if (endsWith(text, "st")) {
        auto v = parseNumber(text.substr(0, text.size() - 2));
        if (!v) return std::nullopt;
        return std::pow(2.0, *v / 12.0);
    }
    if (endsWith(text, "c")) {
        auto v = parseNumber(text.substr(0, text.size() - 1));
        if (!v) return std::nullopt;
        return std::pow(2.0, *v / 1200.0);
    }
    return std::nullopt;
}

// Empty pieces are kept: "a,,b" gives three parts and empty text gives one, so callers may read
// the first part without a check.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        parts.emplace_back(trim(text.substr(start, at == std::string_view::npos ? text.npos : at - start)));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

// Runs of whitespace count as one gap, so unlike split this yields no empty words and may return
// an empty list.
std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// The result points into the caller's characters and is valid only as long as they are.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string stripComment(const std::string& line) {
    size_t hash = line.find('#');
    while (hash != std::string::npos) {
        // In "F#4" the sign is inside a word, and in "#4" a digit follows it, so the search moves
        // on; "# 4" starts a comment. A comment whose text starts with a digit therefore needs a
        // space after the sign.
        bool startsWord = hash == 0 || std::isspace(static_cast<unsigned char>(line[hash - 1]));
        bool degree = hash + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[hash + 1]));
        if (startsWord && !degree) return line.substr(0, hash);
        hash = line.find('#', hash + 1);
    }
    return line;
}

}  // namespace kav::synth
