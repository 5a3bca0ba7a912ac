#pragma once
// Small shared functions of the shell.
#include <QString>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace mahal {

// A new list with the first occurrence of each element, in input order;
// with key, elements whose keys are equal count as repeated.
template <typename T, typename Key = std::function<T(const T&)>>
std::vector<T> unique(const std::vector<T>& list, Key key = [](const T& v) { return v; }) {
    using K = std::decay_t<decltype(key(list.front()))>;
    std::set<K> seen;
    std::vector<T> out;
    for (const T& v : list)
        if (seen.insert(key(v)).second) out.push_back(v);
    return out;
}

// The fractional part, x minus x truncated toward zero.
inline double decimalPoints(double x) { return x - std::trunc(x); }

// The curve shared elements fly along: a·t² + b·t + c with a = b = 0 and
// c = 1, so an element keeps its full size throughout its flight.
inline double peakQuadraticCurve(double t) {
    constexpr double a = 0, b = 0, c = 1;
    return a * t * t + b * t + c;
}

// Records chosen by name in a list.
class SelectableByName {
public:
    virtual ~SelectableByName() = default;
    virtual QString title() const = 0;
};

}  // namespace mahal
