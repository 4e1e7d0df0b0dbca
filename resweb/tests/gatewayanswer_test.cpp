#include "resweb/gatewayanswer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Read {
    std::vector<std::string> lines;
    bool refused = false, finished = false;
};

Read Feed(std::string_view bytes)
{
    TAnswerReader reader;
    Read r;
    for (char b : bytes)
        if (auto line = reader.Feed(b)) r.lines.push_back(*line);
    r.refused = reader.Refused();
    r.finished = reader.Finished();
    return r;
}

}  // namespace

TEST(GatewayAnswer, EachTokenIsOneLine)
{
    using L = std::vector<std::string>;
    struct Case {
        const char* answer;
        L lines;
        bool finished;
    };
    const Case cases[] = {
        {"#begin#resultado=400#end#", L{"begin", "resultado=400, No hay disponibilidad", "end"}, true},
        {"#begin#resultado=0#localizador=12345#end#", L{"begin", "resultado=0, Redodid aceptada", "localizador=12345", "end"},
         true},
        {"#begin#resultado=999#end#", L{"begin", "resultado=999", "end"}, true},  // unknown code: no text
        {"#begin#resultado=abc#end#", L{"begin", "resultado=abc", "end"}, true},  // never the text of code 0
        {"#begin#resultado=#end#", L{"begin", "resultado=", "end"}, true},
        {"#begin#resultado=+101#end#", L{"begin", "resultado=+101, Falta el primer apellido", "end"}, true},
        {"#begin#nota=a=b#end#", L{"begin", "nota=ab", "end"}, true},  // a second "=" is dropped
        {"#begin#end#resultado=0#", L{"begin", "end"}, true},          // nothing after "end"
        {"#begin#resultado=4", L{"begin"}, false},
        {"#begin#nota=\xA4#end#", L{"begin", "nota=ñ", "end"}, true},  // not UTF-8: code page 850
        {"begin#resultado=0#end#", L{}, false},                        // refused: no "#" first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const Read r = Feed(c.answer);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.finished, c.finished);
    }
    EXPECT_TRUE(Feed("x#begin#end#").refused);
}

TEST(GatewayAnswer, TheTwentyOneCodesHaveTheirTexts)
{
    const int codes[] = {0, 100, 101, 102, 103, 104, 105, 106, 107, 202, 203, 204, 205, 206, 300, 301, 302, 303, 304, 305, 400};
    for (int code : codes) {
        SCOPED_TRACE(code);
        const std::string_view text = ResultText(code);
        EXPECT_FALSE(text.empty());
        EXPECT_LE(text.size(), 48u + 4u);  // 48 characters; a few are two-byte letters
    }
    EXPECT_EQ(ResultText(104), "Falta el número de personas");
    EXPECT_EQ(ResultText(305), "Código de opción de servicios erróneo");
    for (int code : {-1, 1, 108, 201, 306, 401}) EXPECT_EQ(ResultText(code), "") << code;
}
