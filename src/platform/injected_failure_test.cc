/*
 * Takes one failure through arming, binding, counting and unbinding on made-up handle values,
 * without opening a file.
 */
#include "platform/injected_failure.h"

#include <gtest/gtest.h>

namespace {

FileHandle Handle(std::intptr_t value) {
  FileHandle file;
  file.value = value;
  return file;
}

TEST(InjectedFailureTest, BindsToTheNextFileAndCutsItsBytes) {
  InjectedFailure failure;
  std::size_t size = 10;
  failure.Bind(Handle(3));  // nothing armed: nothing bound
  EXPECT_EQ(failure.Limit(Handle(3), size), 0);
  EXPECT_EQ(size, 10u);

  // The budget is 4 and the error 28: Limit cuts 10 to 4, Count uses up those 4, and the next
  // Limit returns 28.
  failure.Arm(4, 28);
  failure.Bind(Handle(5));
  failure.Bind(Handle(6));  // only the first file after arming
  EXPECT_EQ(failure.Limit(Handle(6), size), 0);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(failure.Limit(Handle(5), size), 0);
  EXPECT_EQ(size, 4u);
  failure.Count(Handle(5), 4);
  EXPECT_EQ(failure.Limit(Handle(5), size), 28);

  failure.Unbind(Handle(5));
  // `size` still holds the 4 it was cut to, so it is set back before checking that nothing is cut
  // any more.
  size = 10;
  EXPECT_EQ(failure.Limit(Handle(5), size), 0);
  EXPECT_EQ(size, 10u);
}

}  // namespace
