#pragma once

#include <algorithm>
#include <vector>

// Timings of one figure (milliseconds or any unit), and their order statistics.
class Samples {
public:
    void add(double v) { values_.push_back(v); }
    std::size_t size() const { return values_.size(); }
    double median() const { return at(0.5); }
    double p99() const { return at(0.99); }
    // The value below which a share p of the samples lie; 0 with none.
    double at(double p) const {
        if (values_.empty()) return 0;
        std::vector<double> v = values_;
        const auto k = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
        std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
        return v[k];
    }

private:
    std::vector<double> values_;
};
