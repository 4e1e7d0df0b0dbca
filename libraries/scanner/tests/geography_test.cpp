/*
 * Checks the lookups that tie countries, provinces, communities and statistics groups to their
 * names, codes and numbers. Numbers count from 1 and 0 means no entry, so the tests go from a text
 * or code to a number and from there back to a name. Some pin fixed numbers and counts, others
 * walk whole lists to prove that each entry can be found again by its own name and codes. The rest
 * cover loose spelling, ambiguous texts and input out of range. The tests share no state and can
 * run in any order.
 */
#include "libraries/scanner/geography.h"

#include <gtest/gtest.h>

#include <set>

#include "libraries/settings/codepage.h"

TEST(Geography, SpainIsTheHomeCountryByNameAndIsoCode)
{
    const int32_t spain = HomeCountryNumber();
    // An ASSERT, because 0 is also what a failed lookup answers: with spain at 0 the number
    // comparisons below could pass without finding anything.
    ASSERT_NE(spain, 0);
    EXPECT_EQ(CountryName(spain), "España");
    // The capital Ñ lies outside ASCII, so this needs more than ASCII case folding.
    EXPECT_EQ(CountryNumber("ESPAÑA"), spain);
    EXPECT_EQ(CountryNumberIso("ESP"), spain);
    EXPECT_EQ(CountryNumberIso2("ES"), spain);
    EXPECT_EQ(CountryIso3(spain), "ESP");
    EXPECT_EQ(CountryIso2(spain), "ES");
}

// Country numbers are stored in client and booking records: the numbering must never move.
TEST(Geography, CountryNumbersStayWhereTheyWere)
{
    // Samples from the start, the middle and the end of the list: a country inserted or removed
    // between two of them shifts the later ones and fails here.
    EXPECT_EQ(HomeCountryNumber(), 61);
    EXPECT_EQ(CountryIso3(1), "AFG");
    EXPECT_EQ(CountryIso3(2), "ALB");
    EXPECT_EQ(CountryIso3(153), "GBR");
    EXPECT_EQ(CountryIso3(203), "ZWE");
}

TEST(Geography, PostalCodeLeadsToProvinceAndCommunity)
{
    // The first two digits are the province number: 18001 gives 18.
    EXPECT_EQ(PostalCodeProvince("18001"), 18);
    EXPECT_EQ(ProvinceName(18), "Granada");
    EXPECT_EQ(ProvinceCommunityNumber(18), 1);
    EXPECT_EQ(CommunityName(1), "Andalucía");
    // A leading zero counts as a digit of the code, so 08080 gives province 8.
    EXPECT_EQ(PostalCodeProvince("08080"), 8);
    EXPECT_EQ(ProvinceCommunityNumber(8), CommunityNumber("Cataluña"));
}

TEST(Geography, EveryProvinceBelongsToACommunityAndCommunitiesHaveProvincesButCeutaMelilla)
{
    // Collects each community reached from a province, to show afterwards which one is left over.
    std::set<int32_t> used;
    for (int32_t p = 1; p <= ProvinceCount(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(ProvinceName(p).empty());
        // The way back by name must end at the same number, which also fails if two provinces
        // share a name.
        EXPECT_EQ(ProvinceNumber(ProvinceName(p)), p);
        const int32_t c = ProvinceCommunityNumber(p);
        EXPECT_GE(c, 1);
        EXPECT_LE(c, CommunityCount());
        used.insert(c);
    }
    // 17 of the 18 communities are reached; together with the next check this leaves number 18 as
    // the only one without a province.
    EXPECT_EQ(used.size(), 17u);
    EXPECT_FALSE(used.count(18));
    EXPECT_EQ(CommunityName(18), "Ceuta y Melilla");
}

TEST(Geography, CountsAndEveryCountryHasCodesAndACodePage850Name)
{
    EXPECT_EQ(CountryCount(), 203);
    EXPECT_EQ(ProvinceCount(), 50);
    EXPECT_EQ(CommunityCount(), 18);
    EXPECT_EQ(IneGroupCount(), 6);
    // insert reports false in .second for a code already present, so a repeated ISO code fails at
    // its second country.
    std::set<std::string> iso3;
    for (int32_t c = 1; c <= CountryCount(); ++c) {
        SCOPED_TRACE(CountryName(c));
        // Also guards names that begin other names: "Guinea" has to give its own number although
        // "Guinea-Bisáu" starts alike.
        EXPECT_EQ(CountryNumber(CountryName(c)), c);
        EXPECT_EQ(CountryNumberIso(CountryIso3(c)), c);
        EXPECT_EQ(CountryNumberIso2(CountryIso2(c)), c);
        EXPECT_TRUE(iso3.insert(CountryIso3(c)).second);
        // The conversion puts '?' for a character code page 850 lacks, so a name that could not be
        // stored in that encoding comes back changed.
        EXPECT_EQ(Cp850ToUtf8(Utf8ToCp850(CountryName(c))), CountryName(c));
        // 0 is allowed here: it marks a country that is listed by itself and not under a group.
        EXPECT_GE(IneGroupOfCountry(c), 0);
        EXPECT_LE(IneGroupOfCountry(c), IneGroupCount());
    }
    for (int32_t n = 1; n <= CommunityCount(); ++n) EXPECT_EQ(Cp850ToUtf8(Utf8ToCp850(CommunityName(n))), CommunityName(n));
    for (int32_t n = 1; n <= ProvinceCount(); ++n) EXPECT_EQ(Cp850ToUtf8(Utf8ToCp850(ProvinceName(n))), ProvinceName(n));
}

// One lookup with its way back to a name. Both functions must belong to the same list, since a
// number means something else in each.
struct MatchCase {
    const char* text;
    int32_t (*lookup)(std::string_view);
    const char* expected;  // name of the entry found, "" for none
    std::string (*name)(int32_t);
};

// Expectations are names instead of numbers, so the table stays readable. A text that only begins
// a name counts when it fits one entry; an exact name wins over longer ones, and a tie gives none.
TEST(Geography, BestMatchIgnoresAccentsCaseAndPunctuation)
{
    const MatchCase cases[] = {
        {"españa", CountryNumber, "España", CountryName},
        {"  Espana ", CountryNumber, "España", CountryName},
        {"alemania", CountryNumber, "Alemania", CountryName},
        {"BELGICA", CountryNumber, "Bélgica", CountryName},
        {"bolivia", CountryNumber, "Bolivia, Estado plurinacional de", CountryName},  // the one name it starts
        {"GUINEA", CountryNumber, "Guinea", CountryName},                             // exact beats the longer names
        {"guinea bisau", CountryNumber, "Guinea-Bisáu", CountryName},
        {"COREA", CountryNumber, "", CountryName},           // two Koreas: no best match
        {"Turquía", CountryNumber, "Türkiye", CountryName},  // accepted other name
        {"RUSIA", CountryNumber, "Federación Rusa", CountryName},
        {"Atlantis", CountryNumber, "", CountryName},
        {"", CountryNumber, "", CountryName},
        {"GRANADA", ProvinceNumber, "Granada", ProvinceName},
        {"malaga", ProvinceNumber, "Málaga", ProvinceName},
        {"ALICANTE", ProvinceNumber, "Alicante/Alacant", ProvinceName},
        {"Alacant", ProvinceNumber, "Alicante/Alacant", ProvinceName},
        {"LA CORUÑA", ProvinceNumber, "A Coruña", ProvinceName},
        {"Vizcaya", ProvinceNumber, "Bizkaia", ProvinceName},
        {"SANTA CRUZ", ProvinceNumber, "Santa Cruz de Tenerife", ProvinceName},
        {"LA", ProvinceNumber, "", ProvinceName},     // La Rioja, Las Palmas, La Coruña
        {"Ceuta", ProvinceNumber, "", ProvinceName},  // a city, not a province
        {"Paris", ProvinceNumber, "", ProvinceName},
        {"ANDALUCIA", CommunityNumber, "Andalucía", CommunityName},
        {"castilla la mancha", CommunityNumber, "Castilla-La Mancha", CommunityName},
        {"Castilla", CommunityNumber, "", CommunityName},  // two communities
        {"madrid", CommunityNumber, "Comunidad de Madrid", CommunityName},
        {"Melilla", CommunityNumber, "Ceuta y Melilla", CommunityName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.name(c.lookup(c.text)), c.expected);
        // The name alone proves too little for a miss, since a number out of range has an empty
        // name as well; the lookup itself has to answer 0.
        if (c.expected[0] == '\0') { EXPECT_EQ(c.lookup(c.text), 0); }
    }
}

TEST(Geography, NumbersAndCodesOutOfRangeGiveEmptyOrZero)
{
    // 204 is the first number past the 203 countries; 0 and -1 lie just below the range.
    for (int32_t n : {-1, 0, 204, 1000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(CountryName(n), "");
        EXPECT_EQ(CountryIso3(n), "");
        EXPECT_EQ(IneGroupOfCountry(n), 0);
    }
    // 51 and 52 follow directly on the 50 provinces and have to behave like any other number out
    // of range.
    for (int32_t n : {-1, 0, 51, 52}) {
        EXPECT_EQ(ProvinceName(n), "");
        EXPECT_EQ(ProvinceCommunityNumber(n), 0);
    }
    EXPECT_EQ(CommunityName(0), "");
    EXPECT_EQ(CommunityName(19), "");
    EXPECT_EQ(IneGroupName(0), "");
    EXPECT_EQ(IneGroupName(7), "");
    // Unknown, empty, too short, too long, and of the right length but with a character that is no
    // letter.
    for (const char* code : {"XXX", "", "ES", "ESPA", "E<P"}) EXPECT_EQ(CountryNumberIso(code), 0) << code;
    // Prefixes 51, 52 and 00 name no province of the list; the others have four digits or contain
    // letters, and "18A01" shows that a good prefix is not enough.
    for (const char* code : {"51001", "52001", "00001", "1800", "18A01", "ABCDE"}) EXPECT_EQ(PostalCodeProvince(code), 0) << code;
    EXPECT_EQ(CountryNumberIso("esp"), HomeCountryNumber());
}

TEST(Geography, StatisticsGroupsListTheMainMarketsByThemselves)
{
    // Germany and the United Kingdom answer 0 because they stand alone; the countries below fall
    // into a named group.
    EXPECT_EQ(IneGroupOfCountry(CountryNumberIso("DEU")), 0);
    EXPECT_EQ(IneGroupOfCountry(CountryNumberIso("GBR")), 0);
    EXPECT_EQ(IneGroupName(IneGroupOfCountry(CountryNumberIso("HRV"))), "Resto de la Unión Europea");
    EXPECT_EQ(IneGroupName(IneGroupOfCountry(CountryNumberIso("MAR"))), "Países africanos");
    EXPECT_EQ(IneGroupName(IneGroupOfCountry(CountryNumberIso("AUS"))), "Resto del mundo");
}
