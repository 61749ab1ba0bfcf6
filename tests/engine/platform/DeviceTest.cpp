/*
 * Checks which links may be opened and how DesktopDevice opens them. IsAllowedUrl is tested first
 * as a table of addresses; the device tests then follow a link through OpenURL, which either
 * refuses it with a log line or records it and, when the second constructor argument is true, also
 * starts xdg-open. A fake xdg-open on PATH stands in for the real one, so these tests change the
 * process environment and must restore it. The last test covers the device shared through
 * Device::Current.
 */
#include "engine/platform/Device.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

namespace fs = std::filesystem;
using engine::DesktopDevice;
using engine::Device;
using engine::IsAllowedUrl;
using engine::Log;

namespace {

struct UrlCase {
    const char* url;
    bool allowed;
};

class AllowedUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(AllowedUrlTest, Decides) {
    const std::vector<std::string> appLinks = {"fb", "Twitter", "itms-apps://"};
    EXPECT_EQ(IsAllowedUrl(GetParam().url, appLinks), GetParam().allowed) << '"' << GetParam().url << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Urls, AllowedUrlTest,
    ::testing::Values(
        // Web addresses.
        UrlCase{"http://example.com", true}, UrlCase{"https://example.com/path?q=1#top", true},
        UrlCase{"HTTPS://A.COM", true}, UrlCase{"hTtP://a.com", true},
        UrlCase{"https://a.com:8443/x", true}, UrlCase{"https://user@a.com/", true},
        UrlCase{"https://[2001:db8::1]/", true}, UrlCase{"https://a.com?x", true},
        // Web addresses without a host.
        UrlCase{"https:", false}, UrlCase{"https:a.com", false}, UrlCase{"https:/a.com", false},
        UrlCase{"https://", false}, UrlCase{"https:///etc/passwd", false}, UrlCase{"https://:443/", false},
        UrlCase{"https://user@/", false}, UrlCase{"https://a.com:x/", false}, UrlCase{"https://[]/", false},
        UrlCase{"https:\\\\a.com", false}, UrlCase{"https://a\\b.com", false},
        // App links.
        UrlCase{"fb://page/123", true}, UrlCase{"FB://page/123", true}, UrlCase{"twitter://user?id=1", true},
        UrlCase{"itms-apps://app/id1", true}, UrlCase{"fb:", false}, UrlCase{"fbx://page", false},
        UrlCase{"f://page", false},
        // Other schemes.
        UrlCase{"javascript:alert(1)", false}, UrlCase{"JavaScript:alert(1)", false},
        UrlCase{"file:///etc/passwd", false}, UrlCase{"data:text/html,<b>x</b>", false},
        UrlCase{"ftp://a.com", false}, UrlCase{"mailto:a@b.c", false}, UrlCase{"intent://x", false},
        // Malformed.
        UrlCase{"", false}, UrlCase{"example.com", false}, UrlCase{"://a.com", false},
        UrlCase{"1http://a.com", false}, UrlCase{" https://a.com", false}, UrlCase{"https://x y", false},
        UrlCase{"https://a.com\n", false}, UrlCase{"https://a.com/\tx", false}, UrlCase{"https://a.com/\x7f", false},
        UrlCase{"https://a.com/\r\nSet-Cookie:x", false}));

// The app-link list can widen what is allowed, but it cannot admit these three schemes.
TEST(AllowedUrl, DangerousSchemesStayRefusedEvenWhenListed) {
    const std::vector<std::string> listed = {"javascript", "file", "data"};
    EXPECT_FALSE(IsAllowedUrl("javascript:alert(1)", listed));
    EXPECT_FALSE(IsAllowedUrl("file:///etc/passwd", listed));
    EXPECT_FALSE(IsAllowedUrl("data:,x", listed));
}

TEST(AllowedUrl, NoAppLinksMeansOnlyWeb) {
    EXPECT_FALSE(IsAllowedUrl("fb://page/123", {}));
    EXPECT_TRUE(IsAllowedUrl("https://a.com", {}));
}

class DesktopDeviceTest : public ::testing::Test {
protected:
    // Captured log lines outlast a test, so they are dropped here to keep Contains from matching
    // an earlier test's output.
    void SetUp() override { Log::ClearCapture(); }
};

TEST_F(DesktopDeviceTest, HeadlessRecordsAllowedLinksInOrder) {
    // With false as the second argument the link is only logged and recorded, and no program is
    // started.
    DesktopDevice d({"fb"}, false);
    EXPECT_TRUE(d.OpenURL("https://example.com/a"));
    EXPECT_TRUE(d.OpenURL("fb://page/123"));
    EXPECT_EQ(d.openedUrls(), (std::vector<std::string>{"https://example.com/a", "fb://page/123"}));
    EXPECT_TRUE(Log::Contains("open link: https://example.com/a"));
    EXPECT_TRUE(Log::Contains("open link: fb://page/123"));
}

TEST_F(DesktopDeviceTest, RefusesDisallowedLinksWithAnErrorAndDoesNotRecordThem) {
    DesktopDevice d({"fb"}, false);
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "twitter://x", ""}) {
        // Cleared for each link, so that the checks below see only the lines of this one refusal.
        Log::ClearCapture();
        EXPECT_FALSE(d.OpenURL(url)) << url;
        EXPECT_TRUE(Log::Contains(std::string("refusing to open link: ") + url)) << url;
        // An accepted link is announced in the log, so a refusal must leave no Info line behind.
        for (const auto& line : Log::Captured()) EXPECT_NE(line.level, engine::LogLevel::Info) << line.text;
    }
    EXPECT_TRUE(d.openedUrls().empty());
}

TEST_F(DesktopDeviceTest, RefusalLogLineHasNoRawControlCharacters) {
    DesktopDevice d({}, false);
    EXPECT_FALSE(d.OpenURL("https://a.com/\nfake line"));
    // Must be an ASSERT, since back() on an empty list is undefined.
    ASSERT_FALSE(Log::Captured().empty());
    const std::string& line = Log::Captured().back().text;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // The text after the line break is still logged, so the refused link stays readable while it
    // cannot start a line of its own.
    EXPECT_NE(line.find("fake line"), std::string::npos) << line;
}

TEST_F(DesktopDeviceTest, PlainStateRoundTrips) {
    DesktopDevice d({}, false);
    EXPECT_FALSE(d.quitRequested());
    d.Quit();
    EXPECT_TRUE(d.quitRequested());
    EXPECT_EQ(d.sleepTimeout(), -2);
    d.SetSleepTimeout(-1);
    EXPECT_EQ(d.sleepTimeout(), -1);
    EXPECT_FALSE(d.activityIndicator());
    d.SetActivityIndicator(true);
    EXPECT_TRUE(d.activityIndicator());
}

// Puts a fake xdg-open first on PATH for the test's lifetime.
class FakeOpener {
public:
    FakeOpener() {
        std::string pattern = (fs::temp_directory_path() / "jetstride-opener-XXXXXX").string();
        // A constructor cannot use ASSERT, so failure leaves dir_ empty and ready() reports it;
        // tests check that before going on.
        if (!mkdtemp(pattern.data())) return;
        dir_ = pattern;
        const fs::path script = dir_ / "xdg-open";
        // Writes its arguments, one per line, then renames so a reader never sees half a file.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n";
        // A file written through ofstream has no execute permission, and without it the script
        // could not be started.
        fs::permissions(script, fs::perms::owner_all);
        if (const char* p = std::getenv("PATH")) oldPath_ = p;
        // The fake goes in front so that it is found first; the old entries stay because the
        // script itself needs mv.
        setenv("PATH", (dir_.string() + ":" + oldPath_.value_or("/usr/bin:/bin")).c_str(), 1);
    }
    ~FakeOpener() {
        if (oldPath_) setenv("PATH", oldPath_->c_str(), 1);
        else unsetenv("PATH");
        // The error code overload keeps a failed cleanup from throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool ready() const { return !dir_.empty(); }

    // Waits for the fake to have run; the generous bound only keeps a broken run from hanging.
    std::optional<std::string> WaitForOutput() const {
        const fs::path out = dir_ / "xdg-open.out";
        // The opener runs as a separate process and may finish after OpenURL returns, hence the
        // polling: 1000 tries of 20 ms give at most about 20 seconds.
        for (int i = 0; i < 1000 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!fs::exists(out)) return std::nullopt;
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    fs::path dir_;
    std::optional<std::string> oldPath_;
};

TEST_F(DesktopDeviceTest, SpawnPassesTheLinkAsOneArgumentWithoutAShell) {
    FakeOpener fake;
    ASSERT_TRUE(fake.ready());
    // Full of characters that a shell would act on: command substitution, quotes, an ampersand, a
    // semicolon and a pipe. It uses ${IFS} where a command would have a space, because a link with
    // a real space is refused.
    const std::string url = "https://a.com/?q=$(touch${IFS}pwned)&b='x'\"y\";z|w";
    DesktopDevice d({}, true);
    ASSERT_TRUE(d.OpenURL(url));
    const auto out = fake.WaitForOutput();
    ASSERT_TRUE(out.has_value()) << "xdg-open did not run";
    // The script prints its argument count first, so the leading 1 shows that the link arrived
    // whole as a single argument.
    EXPECT_EQ(*out, "1\n" + url + "\n");
    EXPECT_EQ(d.openedUrls(), std::vector<std::string>{url});
}

TEST_F(DesktopDeviceTest, SpawnOfARefusedLinkRunsNothing) {
    FakeOpener fake;
    ASSERT_TRUE(fake.ready());
    DesktopDevice d({}, true);
    EXPECT_FALSE(d.OpenURL("javascript:alert(1)"));
    EXPECT_TRUE(Log::Contains("refusing to open link"));
}

TEST_F(DesktopDeviceTest, MissingOpenerFailsWithAnError) {
    const char* old = std::getenv("PATH");
    // Copied before PATH is changed, since the pointer from getenv may not survive setenv.
    const std::string saved = old ? old : "";
    const fs::path empty = fs::temp_directory_path() / "jetstride-no-opener";
    fs::create_directories(empty);
    // PATH becomes this one empty directory, so no xdg-open can be found even on a machine that
    // has it.
    setenv("PATH", empty.c_str(), 1);
    DesktopDevice d({}, true);
    const bool opened = d.OpenURL("https://a.com");
    // Put back right after the call, before anything else in the process needs PATH.
    setenv("PATH", saved.c_str(), 1);
    fs::remove_all(empty);

    EXPECT_FALSE(opened);
    EXPECT_TRUE(Log::Contains("cannot start xdg-open"));
}

TEST(DeviceCurrent, DefaultsToAHeadlessDesktopDeviceAndFollowsSetCurrent) {
    Device::SetCurrent(nullptr);
    auto* fallback = dynamic_cast<DesktopDevice*>(&Device::Current());
    ASSERT_NE(fallback, nullptr);
    // The fallback is shared and may already hold links from earlier use, so the test checks
    // growth by one and not a fixed size.
    const size_t before = fallback->openedUrls().size();
    EXPECT_TRUE(Device::Current().OpenURL("https://a.com"));
    EXPECT_EQ(fallback->openedUrls().size(), before + 1);
    EXPECT_FALSE(Device::Current().OpenURL("fb://page/1")) << "the default allows no app links";

    DesktopDevice mine({"fb"}, false);
    Device::SetCurrent(&mine);
    EXPECT_EQ(&Device::Current(), &mine);
    EXPECT_TRUE(Device::Current().OpenURL("fb://page/1"));
    // The local device must be unset before it goes out of scope, or Current would be left
    // referring to a destroyed object.
    Device::SetCurrent(nullptr);
    EXPECT_EQ(&Device::Current(), fallback);
}

}  // namespace
