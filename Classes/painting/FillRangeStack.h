#pragma once
// The flood fill's work list: painted runs whose neighbours are still to be
// looked at. It grows as needed, so no picture, however tangled, can push it
// past its end; the room reserved up front covers ordinary pictures, so a
// fill normally allocates nothing.

#include <cstddef>
#include <vector>

// One painted run of cells in row `y`, columns `left` to `right` inclusive.
// Runs follow the grids' memory order (a row is contiguous, as the pixels
// are), which keeps the fill's reads and writes sequential.
// `from` is the row it was reached from (y - 1 or y + 1; y itself for the
// seed's run), where the parent run's columns `fromLeft` to `fromRight` are
// painted already and need no second look.
struct FillRange {
    int y = 0;
    int left = 0;
    int right = -1;
    int from = 0;
    int fromLeft = 0;
    int fromRight = -1;
    bool operator==(const FillRange&) const = default;
};

class FillRangeStack {
public:
    // Empties the stack and reserves room for `count` runs.
    void initStack(std::size_t count) {
        ranges_.clear();
        ranges_.reserve(count);
    }
    void resetStack() { ranges_.clear(); }
    // True when empty.
    bool checkStack() const { return ranges_.empty(); }
    void pushRange(FillRange r) { ranges_.push_back(r); }
    // The last run pushed; an empty run (right < left) when there is none.
    FillRange popRange() {
        if (ranges_.empty()) return {};
        FillRange r = ranges_.back();
        ranges_.pop_back();
        return r;
    }
    std::size_t size() const { return ranges_.size(); }
    std::size_t capacity() const { return ranges_.capacity(); }

private:
    std::vector<FillRange> ranges_;
};
