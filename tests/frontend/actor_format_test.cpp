#include "frontend/actor_format.h"

#include <gtest/gtest.h>

#include <string>

namespace quibrel {
namespace {

struct Conversion {
  const char* from;
  const char* to;
};

TEST(ActorFormatTest, EngineTemplateToUserForm) {
  const Conversion cases[] = {
      {"%0:s - %1:s", "%C - %A"},
      {"%1:s as %0:s", "%A as %C"},
      {"", ""},
      {"no arguments", "no arguments"},
      {"%s", "%%s"},  // an argument the window has no letter for
      {"%%", "%%"},   // a doubled sign stays one literal sign
      {"100%% %1:s", "100%% %A"},
      {"%", "%%"},      // a lone sign at the end
      {"%0:", "%%0:"},  // too short to be an argument
      {"%0:x", "%%0:x"},
      {"%%0:s", "%%0:s"},  // the second sign is taken by the first
      {"%%%0:s", "%%%C"},
      {"%2:s", "%%2:s"},
      {"%C", "%%C"},  // the engine form has no %C
  };
  for (const Conversion& c : cases) {
    EXPECT_EQ(UserActorFormat(c.from), c.to) << "engine template \"" << c.from << '"';
  }
}

TEST(ActorFormatTest, UserFormToEngineTemplate) {
  const Conversion cases[] = {
      {"%C - %A", "%0:s - %1:s"},
      {"%a as %c", "%1:s as %0:s"},
      {"", ""},
      {"%", "%%"},  // a trailing single sign
      {"%x", "%%x"},
      {"%%", "%%"},
      {"%%C", "%%C"},  // a literal sign followed by the letter
      {"%%%c", "%%%0:s"},
      {"%%s", "%%s"},
      {"50% off %A", "50%% off %1:s"},
      {"%0:s", "%%0:s"},               // the engine form typed by hand is not an argument here
      {"\xe9%A\xff", "\xe9%1:s\xff"},  // 8-bit characters are copied
  };
  for (const Conversion& c : cases) {
    EXPECT_EQ(EngineActorFormat(c.from), c.to) << "user text \"" << c.from << '"';
  }
}

TEST(ActorFormatTest, TheUserFormOfAnyTemplateStoresBackUnchangedAfterOneRoundTrip) {
  // Whatever the settings file held, showing and storing once gives a template that the
  // formatter accepts and that survives every later round trip.
  for (const std::string engine : {"%0:s - %1:s", "%s", "%", "100%% %1:s", "%%%0:s", "%0:"}) {
    const std::string stored = EngineActorFormat(UserActorFormat(engine));
    EXPECT_EQ(EngineActorFormat(UserActorFormat(stored)), stored) << engine;
  }
  EXPECT_EQ(EngineActorFormat(UserActorFormat("%s")), "%%s");
  EXPECT_EQ(EngineActorFormat(UserActorFormat("%0:s - %1:s")), "%0:s - %1:s");
}

}  // namespace
}  // namespace quibrel
