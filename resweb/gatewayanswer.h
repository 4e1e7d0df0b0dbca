// Reading the internet gateway's answer: "#begin", tokens "#key=value", "#end#", one byte at a
// time, each token turned into a line for the answer list.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The text of a result code of the gateway; empty for a code it does not know.
std::string_view ResultText(int code);

// The line shown for a token: "begin" and "end" alone; "resultado=<v>, <text>" when the value is
// a whole number with a known code; otherwise "key=value".
std::string AnswerLine(const std::string& key, const std::string& value);

class TAnswerReader {
public:
    // Takes the next byte; returns the line of a token that it ends. A first byte other than "#"
    // refuses the answer: nothing more is read from it.
    std::optional<std::string> Feed(char byte);
    bool Refused() const { return refused_; }
    bool Finished() const { return finished_; }  // the token "end" has been shown
    bool Done() const { return refused_ || finished_; }

private:
    bool started_ = false, refused_ = false, finished_ = false;
    bool inKey_ = true;
    std::string key_, value_;
};
