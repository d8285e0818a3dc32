#pragma once
// Reading the small value forms that recipes and patterns are written in.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav::synth {

// "60ms", "1.2s", "0.5" (seconds).
std::optional<double> parseSeconds(std::string_view text);
// "-12dB" gives a linear gain; a bare number is already linear.
std::optional<double> parseGain(std::string_view text);
// "880", "1.7k", "C5", "F#4", "Eb3" (A4 = 440 Hz).
std::optional<double> parseFrequency(std::string_view text);
// MIDI-style note number of a name such as "D4" (C4 = 60).
std::optional<int> parseNoteNumber(std::string_view text);
// "+2st", "-50c" as a frequency factor.
std::optional<double> parseBend(std::string_view text);
std::optional<double> parseNumber(std::string_view text);

double noteToFrequency(double note);
double decibelsToGain(double db);

std::vector<std::string> split(std::string_view text, char separator);
std::vector<std::string> splitWords(std::string_view text);
std::string_view trim(std::string_view text);
// Cuts a comment: a '#' that starts a word and is not a sharpened degree ("#4").
std::string stripComment(const std::string& line);

}  // namespace kav::synth
