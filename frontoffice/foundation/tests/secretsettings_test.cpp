/*
 * Checks secrets kept in the settings file: a default counts while no entry exists, and a stored
 * entry is an Argon2id hash that replaces it.
 */
#include "frontoffice/foundation/secretsettings.h"

#include "foundationtest.h"

using SecretSettingsTest = FoundationTest;

TEST_F(SecretSettingsTest, TheDefaultHoldsUntilASecretIsStored)
{
    EXPECT_TRUE(CheckSecretSetting("clavemaestra", "1234", "1234"));
    EXPECT_FALSE(CheckSecretSetting("clavemaestra", "4321", "1234"));
}

TEST_F(SecretSettingsTest, AStoredSecretIsHashedInTheFile)
{
    ASSERT_EQ(SetSecretSetting("clavemaestra", "ñandú secreto"), 0);
    ASSERT_EQ(WriteSettingsFile(), 0);
    const std::string file = Slurp("VANDORE.INI");
    EXPECT_EQ(file.find("secreto"), std::string::npos);
    EXPECT_NE(file.find("clavemaestra=$argon2id$"), std::string::npos);

    // Reading the file again makes the check work from the written hash, not from values in
    // memory.
    ASSERT_EQ(OpenSettingsFile(), 0);
    EXPECT_TRUE(CheckSecretSetting("clavemaestra", "ñandú secreto", "1234"));
    EXPECT_FALSE(CheckSecretSetting("clavemaestra", "1234", "1234"));  // the default no longer opens
}

TEST_F(SecretSettingsTest, AClearValueTypedIntoTheFileOpensNothing)
{
    ASSERT_EQ(IniSetNameEntry("redodid", "clavemaestra", "1234"), 0);
    // An entry that is no hash matches nothing, and its presence also switches off the default.
    EXPECT_FALSE(CheckSecretSetting("clavemaestra", "1234", "1234"));
    ASSERT_EQ(IniSetNameEntry("redodid", "clavemaestra", ""), 0);  // reads back as its own name
    EXPECT_FALSE(CheckSecretSetting("clavemaestra", "clavemaestra", "1234"));
}
