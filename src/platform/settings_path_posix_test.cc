/*
 * Checks which environment variable decides the settings path and which errno values count as a
 * missing file. Each table row sets both variables through ScopedVariable, whose destructors put
 * them back before the next row.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/settings_path.h"

namespace {

// Sets or removes a variable for the test and puts it back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied, because the setenv or unsetenv below may invalidate the text getenv points to.
    if (const char* before = std::getenv(name)) before_ = before;
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
  ~ScopedVariable() {
    if (before_) {
      setenv(name_, before_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Not copied, so the name must outlive the object, as the string literals here do.
  const char* name_;
  // Empty optional: the variable was unset, which is kept apart from set but empty.
  std::optional<std::string> before_;
};

TEST(SettingsPathTest, XdgConfigHomeElseHome) {
  struct Case {
    // Null removes the variable, "" sets it empty.
    const char* xdg;
    const char* home;
    std::string path;
  };
  const Case cases[] = {
      {"/etc/xdg-user", "/home/meier", "/etc/xdg-user/kostbuch/report.ini"},
      {"/etc/xdg-user/", "/home/meier", "/etc/xdg-user/kostbuch/report.ini"},
      {nullptr, "/home/meier", "/home/meier/.config/kostbuch/report.ini"},
      {"", "/home/meier/", "/home/meier/.config/kostbuch/report.ini"},
      // Only an absolute XDG_CONFIG_HOME counts.
      {"relativ/conf", "/home/meier", "/home/meier/.config/kostbuch/report.ini"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ScopedVariable xdg("XDG_CONFIG_HOME", c.xdg);
    const ScopedVariable home("HOME", c.home);
    EXPECT_EQ(UserSettingsPath("kostbuch", "report.ini"), c.path);
  }
}

TEST(SettingsPathTest, MissingFileErrors) {
  EXPECT_TRUE(IsNoSuchFile(ENOENT));
  EXPECT_TRUE(IsNoSuchFile(ENOTDIR));
  EXPECT_FALSE(IsNoSuchFile(EACCES));
  EXPECT_FALSE(IsNoSuchFile(0));
}

}  // namespace
