// Where a report of --info goes as it is written: a file of many chunks
// has a listing many times its own size, which is handed on in pieces of
// about `piece_bytes` instead of being held whole.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace host {

using ReportPieces = std::function<void(std::string_view)>;

class PieceBuffer {
public:
    static constexpr size_t piece_bytes = size_t(64) << 10;

    explicit PieceBuffer(const ReportPieces& to) : to_(to) {}
    ~PieceBuffer() { hand_on(); }
    PieceBuffer(const PieceBuffer&) = delete;
    PieceBuffer& operator=(const PieceBuffer&) = delete;

    std::string& text() { return text_; }
    // Between two entries of a listing: the text so far goes on once it
    // fills a piece.
    void maybe_hand_on() {
        if (text_.size() >= piece_bytes) hand_on();
    }
    void hand_on() {
        if (!text_.empty()) to_(text_);
        text_.clear();
    }

private:
    const ReportPieces& to_;
    std::string text_;
};

// The pieces gathered into one string, for a caller that wants it whole.
inline std::string whole(const std::function<void(const ReportPieces&)>& write) {
    std::string out;
    write([&out](std::string_view piece) { out.append(piece); });
    return out;
}

}  // namespace host
