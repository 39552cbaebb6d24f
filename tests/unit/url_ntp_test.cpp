// Hosts of URLs, paths beside a URL, and the NTP list.  Only literal
// addresses and refused names here: a name lookup is a device test.
#include <gtest/gtest.h>

#include <string>

#include "cmdlib/cmdlib_ntp.h"
#include "cmdlib/cmdlib_url.h"
#include "cmdlib/internal/url_parse.h"

namespace {

TEST(UrlHost, PartsAroundTheHost) {
    const std::string long_path = "http://10.1.2.3/" + std::string(300, 'p');
    const std::string long_host = std::string(250, 'h') + ".example.com";
    struct {
        std::string url, host;
    } cases[] = {
        {"http://user:pass@10.1.2.3:8080/fw/a.bin", "10.1.2.3"},
        {"10.1.2.3", "10.1.2.3"},
        {"fota.example.com/fw.bin", "fota.example.com"},
        {"ftp://a@b@10.1.2.3/x", "10.1.2.3"},
        {"http://10.1.2.3/a@b:c", "10.1.2.3"},
        {"http://[2001:db8::1]:8080/x", "[2001"},
        {"://", ""},
        {"http://", ""},
        {"http://:8080/x", ""},
        {long_path, "10.1.2.3"},
        {long_host, long_host.substr(0, 255)},
        // "://" is cut by the 255 bytes read: what is left is taken as the host
        {std::string(254, 'a') + "://10.1.2.3", std::string(254, 'a')},
    };
    for (const auto &c : cases) EXPECT_EQ(cmdlib::url::host(c.url), c.host) << c.url;
}

TEST(UrlHost, AddressesWithoutLookup) {
    struct {
        const char *url;
        int result;
        const char *ip;
    } cases[] = {
        {"https://admin:pw@10.1.2.3:8443/fw.bin", 0, "10.1.2.3"},
        {"http://10.1/x", 0, "10.0.0.1"},  // written back in canonical form
        {"http://[2001:db8::1]/x", -1, ""},
        {"://", -1, ""},
        {"", -1, ""},
        {"http://a;reboot/x", -1, ""},  // never handed to a lookup
        {"http://a$(id)b/x", -1, ""},
        {"http://a\tb/x", -1, ""},
        {"http://a b/x", -1, ""},
    };
    for (const auto &c : cases) {
        char ip[16] = "";
        EXPECT_EQ(util_get_host_ip_from_url(c.url, ip), c.result) << c.url;
        EXPECT_STREQ(ip, c.ip) << c.url;
    }
    char ip[16];
    EXPECT_EQ(util_get_host_ip_from_url(nullptr, ip), -1);
}

TEST(UrlPath, FileBesideTheUrl) {
    struct {
        const char *original, *file;
        int result;
        const char *path;  // what was built ("" nothing)
    } cases[] = {
        {"a/b/c.bin", "d.md5", -1, "a/b/d.md5"},
        {"http://h/fw/x.bin", "x.md5", -1, "http://h/fw/x.md5"},
        {"a\\b\\c.bin", "d.md5", -1, "a\\b\\d.md5"},
        {"a/b\\c.bin", "d", -1, "a/d"},  // any '/' wins over a later '\'
        {"c.bin", "d.md5", -1, ""},
        {"a/b/c.bin", "x/d.md5", 0, ""},
        {"a/b/c.bin", "x\\d.md5", 0, ""},
        {"a/b/c.bin", "", 0, ""},
    };
    for (const auto &c : cases) {
        char out[64] = "";
        char file[64];
        snprintf(file, sizeof file, "%s", c.file);
        EXPECT_EQ(util_get_same_relative_new_path(c.original, file, out), c.result) << c.original << " " << c.file;
        EXPECT_STREQ(out, c.path) << c.original << " " << c.file;
        EXPECT_STREQ(file, c.file);
        // without an output buffer the name is rewritten in place
        char in_place[64];
        snprintf(in_place, sizeof in_place, "%s", c.file);
        EXPECT_EQ(util_get_same_relative_new_path(c.original, in_place, nullptr), c.result);
        EXPECT_STREQ(in_place, c.path[0] ? c.path : c.file);
    }
}

TEST(NtpList, CapacityBoundsTheCount) {
    struct {
        int max_count, stored;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {3, 3}, {8, 8}, {9, 8}, {20, 8}};
    for (const auto &c : cases) {
        char *list[21];
        for (auto &p : list) p = nullptr;
        EXPECT_EQ(util_get_used_ntp_servers(list, c.max_count), c.stored) << c.max_count;
        for (int i = 0; i < 21; ++i) EXPECT_EQ(list[i], i < c.stored ? all_used_ntp_servers[i] : nullptr);
    }
    EXPECT_EQ(util_get_used_ntp_servers(nullptr, 8), 0);
}

}  // namespace
