/*
 * Checks how the deployment file is read, written and enforced. ConfigText builds a valid file
 * with one entry swapped, so each refusal can be laid to that entry alone. The tests then cover
 * the accepted forms, the wording of the errors, the generated development files and the process
 * exit on a bad file. Files are written to scratch folders, except the one the build supplies.
 */
#include "net/DeploymentConfig.h"

#include "tests/support/ScopedSetting.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using vinq::net::DeploymentConfig;
using vinq::net::ReadDeploymentConfig;
using vinq::net::WriteDevelopmentConfig;

namespace {

// A key table is 128 bytes written as 256 hex digits, so this one reads as 0xAA throughout.
const std::string kHex128(256, 'a');

// A well-formed file, with one entry replaced.
std::string ConfigText(const std::string& section, const std::string& key, const std::string& value)
{
    // A section and key that match no entry leave the file as it is, without any sign of it, so a
    // test has to spell both exactly.
    struct Entry {
        std::string section, key, value;
    } entries[] = {
        { "CONNECTION", "KeyTable", std::string(128, '0') + std::string(128, 'F') },
        { "CONNECTION", "Greeting", "abcdefghij0123456789" },
        { "HALL", "KeyTable", kHex128 },
        { "WHITELIST", "KeyTable", kHex128 },
        { "WEB", "Root", "http://127.0.0.1:18080/" },
    };
    std::string text, current;
    for (Entry& e : entries) {
        if (e.section == section && e.key == key)
            e.value = value;
        // The header is written only when the section changes, so entries of one section have to
        // stay next to each other in the array.
        if (e.section != current)
            text += "[" + (current = e.section) + "]\r\n";
        text += e.key + "=" + e.value + "\r\n";
    }
    return text;
}

} // namespace

TEST(DeploymentConfig, ReadsAWellFormedFile)
{
    ScratchFolder folder;
    folder.Write("deploy.ini", ConfigText("WEB", "Root", "HTTPS://web.example/zv/"));
    DeploymentConfig config;
    std::string error;
    ASSERT_TRUE(ReadDeploymentConfig(folder / "deploy.ini", &config, &error)) << error;
    // The table is 64 bytes of 0x00 and then 64 of 0xFF; its first and last bytes show that the
    // whole length was read in order.
    EXPECT_EQ(config.connectionKey[0], 0x00);
    EXPECT_EQ(config.connectionKey[127], 0xFF);
    EXPECT_EQ(config.hallKey[5], 0xAA);
    EXPECT_EQ(config.whitelistKey[127], 0xAA);
    EXPECT_STREQ(config.greeting, "abcdefghij0123456789");
    // The scheme is accepted in capitals, and the address is kept as written, not brought to lower
    // case.
    EXPECT_EQ(config.webRoot, "HTTPS://web.example/zv/");
}

TEST(DeploymentConfig, RefusesMalformedEntriesNamingTheFileAndTheEntryButNotTheValue)
{
    struct Case {
        const char* section;
        const char* key;
        std::string value;
        const char* named;
    };
    // Key tables fail at 254 and 258 digits, on a digit that is not hex and when empty. Greetings
    // fail at 19 and 21 characters and on a space within the right 20. Web roots fail on another
    // scheme, a missing final slash, an empty host and no scheme.
    const Case cases[] = {
        { "CONNECTION", "KeyTable", std::string(254, 'b'), "[CONNECTION] KeyTable" },
        { "CONNECTION", "KeyTable", std::string(258, 'b'), "[CONNECTION] KeyTable" },
        { "HALL", "KeyTable", std::string(255, 'b') + "g", "[HALL] KeyTable" },
        { "WHITELIST", "KeyTable", "", "[WHITELIST] KeyTable" },
        { "CONNECTION", "Greeting", "abcdefghij012345678", "[CONNECTION] Greeting" },
        { "CONNECTION", "Greeting", "abcdefghij 123456789", "[CONNECTION] Greeting" },
        { "CONNECTION", "Greeting", "abcdefghij01234567890", "[CONNECTION] Greeting" },
        { "WEB", "Root", "ftp://bbbbb.example/", "[WEB] Root" },
        { "WEB", "Root", "http://bbbbb.example", "[WEB] Root" },
        { "WEB", "Root", "http:///bbbbb/", "[WEB] Root" },
        { "WEB", "Root", "bbbbb.example/", "[WEB] Root" },
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        folder.Write("deploy.ini", ConfigText(c.section, c.key, c.value));
        DeploymentConfig config;
        std::string error;
        EXPECT_FALSE(ReadDeploymentConfig(folder / "deploy.ini", &config, &error)) << c.value;
        EXPECT_NE(error.find(folder / "deploy.ini"), std::string::npos) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        // The bad values are mostly runs of b so that this search finds a leaked one. The next two
        // look for the other entries' keys and for the greeting, which must not appear in the
        // message either.
        EXPECT_EQ(error.find("bbbbb"), std::string::npos) << error;
        EXPECT_EQ(error.find("aaaa"), std::string::npos) << error;
        EXPECT_EQ(error.find("abcdefghij"), std::string::npos) << error;
    }
}

TEST(DeploymentConfig, AMissingFileIsNamed)
{
    ScratchFolder folder;
    DeploymentConfig config;
    std::string error;
    EXPECT_FALSE(ReadDeploymentConfig(folder / "none.ini", &config, &error));
    EXPECT_NE(error.find(folder / "none.ini"), std::string::npos) << error;
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(DeploymentConfig, ADevelopmentFileReadsBackWithFreshRandomValues)
{
    ScratchFolder folder;
    std::string error;
    ASSERT_TRUE(WriteDevelopmentConfig(folder / "a.ini", "http://127.0.0.1:18080/", &error)) << error;
    ASSERT_TRUE(WriteDevelopmentConfig(folder / "b.ini", "http://127.0.0.1:18080/", &error)) << error;
    DeploymentConfig a, b;
    ASSERT_TRUE(ReadDeploymentConfig(folder / "a.ini", &a, &error)) << error;
    ASSERT_TRUE(ReadDeploymentConfig(folder / "b.ini", &b, &error)) << error;
    EXPECT_EQ(std::strlen(a.greeting), 20u);
    // Both files were written with the same arguments, so a difference can only come from the
    // generated values.
    EXPECT_STRNE(a.greeting, b.greeting);
    EXPECT_NE(std::memcmp(a.connectionKey, b.connectionKey, sizeof a.connectionKey), 0);
    // The tables within one file differ too: one random table is not written to several sections.
    EXPECT_NE(std::memcmp(a.connectionKey, a.hallKey, sizeof a.hallKey), 0);
    EXPECT_NE(std::memcmp(a.hallKey, a.whitelistKey, sizeof a.hallKey), 0);
    EXPECT_EQ(a.webRoot, "http://127.0.0.1:18080/");
}

TEST(DeploymentConfig, TheBuildsDevelopmentFileReadsBack)
{
    DeploymentConfig config;
    std::string error;
    // The path is a macro set by the build, so this ties the generated file to the reader's
    // current rules.
    EXPECT_TRUE(ReadDeploymentConfig(VINQ_DEV_CONFIG, &config, &error)) << error;
}

TEST(DeploymentConfig, TheProcessStopsOnABadFileWithTheReason)
{
    ScratchFolder folder;
    folder.Write("deploy.ini", ConfigText("HALL", "KeyTable", "00"));
    // The statement runs in a child process, so neither the exit nor the changed setting reaches
    // the other tests. The last argument is a pattern matched against the child's error output,
    // hence the escaped brackets. The value "00" is one byte where 128 are needed.
    EXPECT_EXIT(
        {
            ScopedSetting config(vinq::base::Setting::Config, folder / "deploy.ini");
            vinq::net::TheDeploymentConfig();
        },
        testing::ExitedWithCode(1), "deploy.ini: \\[HALL\\] KeyTable");
}
