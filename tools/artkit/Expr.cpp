/*
 * Evaluates a formula in one left-to-right pass, computing values while it parses, with no syntax
 * tree in between. Each precedence level is a method that calls the next tighter one, from
 * ternary() down to primary(), which goes back to ternary() for parentheses and, through call(),
 * for arguments. They share the read position and a failure flag, which run() checks at the end.
 * formatNumber() is separate and turns a result into short text.
 */
#include "artkit/Expr.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kavart {
namespace {

// Holds references to the text and variables, so both must outlive it. The position is not reset,
// so one instance serves one run().
class Parser {
public:
    Parser(const std::string& text, const Variables& vars) : s_(text), vars_(vars) {}

    std::optional<double> run() {
        double v = ternary();
        skip();
        // Leftover text also counts as failure: "1 2" stops after the 1 and yields nothing.
        if (failed_ || pos_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    void skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }
    // Skips spaces, then consumes op if it comes next; on a mismatch only the spaces are consumed.
    // Callers can therefore try one operator after another.
    bool eat(const char* op) {
        skip();
        size_t n = std::char_traits<char>::length(op);
        if (s_.compare(pos_, n, op) != 0) return false;
        // "=" alone is not an operator; keep "<" from eating the start of "<=".
        if (n == 1 && pos_ + 1 < s_.size() && s_[pos_ + 1] == '=' &&
            (op[0] == '<' || op[0] == '>' || op[0] == '!'))
            return false;
        pos_ += n;
        return true;
    }
    // Parsing continues with a dummy 0 after a failure, so callers need no checks of their own;
    // run() discards the value.
    double fail() {
        failed_ = true;
        return 0;
    }

    double ternary() {
        double c = logicalOr();
        if (eat("?")) {
            // Both branches are parsed and computed whatever c is, since parsing is what moves the
            // position. An unknown name in the branch not chosen still fails the formula.
            double a = ternary();
            if (!eat(":")) return fail();
            double b = ternary();
            return c != 0 ? a : b;
        }
        return c;
    }
    double logicalOr() {
        double v = logicalAnd();
        while (eat("||")) {
            // There is no short circuit: the right side must be read even when v already decides
            // the result.
            double r = logicalAnd();
            v = (v != 0 || r != 0) ? 1 : 0;
        }
        return v;
    }
    double logicalAnd() {
        double v = comparison();
        while (eat("&&")) {
            double r = comparison();
            v = (v != 0 && r != 0) ? 1 : 0;
        }
        return v;
    }
    // Comparisons chain from the left on 1 or 0: 3 > 2 > 1 becomes 1 > 1, which is 0.
    double comparison() {
        double v = sum();
        for (;;) {
            if (eat("=="))
                v = v == sum() ? 1 : 0;
            else if (eat("!="))
                v = v != sum() ? 1 : 0;
            else if (eat("<="))
                v = v <= sum() ? 1 : 0;
            else if (eat(">="))
                v = v >= sum() ? 1 : 0;
            else if (eat("<"))
                v = v < sum() ? 1 : 0;
            else if (eat(">"))
                v = v > sum() ? 1 : 0;
            else
                return v;
        }
    }
    double sum() {
        double v = product();
        for (;;) {
            if (eat("+"))
                v += product();
            else if (eat("-"))
                v -= product();
            else
                return v;
        }
    }
    double product() {
        double v = unary();
        for (;;) {
            if (eat("*"))
                v *= unary();
            else if (eat("/"))
                v /= unary();
            else if (eat("%"))
                v = std::fmod(v, unary());
            else
                return v;
        }
    }
    // Signs bind looser than ^, so -2^2 is -(2^2) = -4.
    double unary() {
        if (eat("-")) return -unary();
        if (eat("+")) return unary();
        if (eat("!")) return unary() == 0 ? 1 : 0;
        return power();
    }
    double power() {
        double base = primary();
        // Taking the exponent from unary() allows 2^-1 and groups to the right: 2^3^2 is 2^9 =
        // 512.
        if (eat("^")) return std::pow(base, unary());
        return base;
    }
    double primary() {
        skip();
        if (pos_ >= s_.size()) return fail();
        char c = s_[pos_];
        if (eat("(")) {
            double v = ternary();
            if (!eat(")")) return fail();
            return v;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            size_t used = 0;
            double v = 0;
            try {
                // stod reports how many characters it used, so exponents such as 1e3 are read
                // whole. It throws on a lone "." or an out-of-range number, which becomes an
                // ordinary failure.
                v = std::stod(s_.substr(pos_), &used);
            } catch (...) {
                return fail();
            }
            pos_ += used;
            return v;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = pos_;
            while (pos_ < s_.size() &&
                   (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
                ++pos_;
            std::string name = s_.substr(start, pos_ - start);
            // A name followed by "(" is a function, even with spaces between; otherwise it is a
            // constant or variable. pi is tested first, so a variable of that name is not
            // consulted.
            if (eat("(")) return call(name);
            if (name == "pi") return M_PI;
            auto it = vars_.find(name);
            if (it == vars_.end()) return fail();
            return it->second;
        }
        return fail();
    }
    // Starts after the opening parenthesis has been consumed. A known name with the wrong number
    // of arguments matches no line below and fails like an unknown one.
    double call(const std::string& name) {
        std::vector<double> args;
        if (!eat(")")) {
            do {
                args.push_back(ternary());
            } while (eat(","));
            if (!eat(")")) return fail();
        }
        auto need = [&](size_t n) { return args.size() == n; };
        if (name == "sin" && need(1)) return std::sin(args[0]);
        if (name == "cos" && need(1)) return std::cos(args[0]);
        if (name == "tan" && need(1)) return std::tan(args[0]);
        if (name == "abs" && need(1)) return std::fabs(args[0]);
        if (name == "floor" && need(1)) return std::floor(args[0]);
        if (name == "ceil" && need(1)) return std::ceil(args[0]);
        if (name == "round" && need(1)) return std::round(args[0]);
        if (name == "sqrt" && need(1)) return std::sqrt(args[0]);
        if (name == "min" && need(2)) return std::min(args[0], args[1]);
        if (name == "max" && need(2)) return std::max(args[0], args[1]);
        // Arguments are value, low, high: clamp(5, 0, 3) gives min(max(5, 0), 3) = 3.
        if (name == "clamp" && need(3)) return std::min(std::max(args[0], args[1]), args[2]);
        if (name == "lerp" && need(3)) return args[0] + (args[1] - args[0]) * args[2];
        return fail();
    }

    const std::string& s_;
    const Variables& vars_;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace

std::optional<double> evaluate(const std::string& formula, const Variables& vars) {
    return Parser(formula, vars).run();
}

std::string formatNumber(double value) {
    double r = std::round(value * 1000.0) / 1000.0;
    // -0.0004 rounds to negative zero, which compares equal to 0 and is replaced by the positive
    // one.
    if (r == 0) r = 0;  // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", r);
    std::string s = buf;
    // Three decimals are printed, so the trimming stops at the point at the latest: 2.5 goes
    // "2.500" to "2.5", and 100 goes "100.000" to "100." to "100".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace kavart
