// Templates and scenes from JSON: references inside copies, loud errors, confined paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "CoreTestSupport.h"
#include "platform/core/Content.h"
#include "platform/core/Text.h"

using namespace coretest;
using eng::Content;
using eng::World;

// Loads one template and instantiates it twice, then checks that every reference resolved inside
// its own copy. Root comparisons are by address, so a reference left pointing at the template or
// at the other copy would fail.
TEST(Content, TemplateCopiesPointInsideThemselves) {
  EngineFixture f;
  eng::TemplateRef t = Content::instance().loadTemplate("@templates/pair");
  ASSERT_TRUE(t);
  eng::Object* a = World::instance().instantiate(t, {1, 0, 0}, eng::Quat(1, 0, 0, 0));
  eng::Object* b = World::instance().instantiate(t, {2, 0, 0}, eng::Quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b);
  // instantiate ran awake and enable of the copy before returning
  EXPECT_EQ(journal(), (std::vector<std::string>{"head:awake", "head:enable", "body:awake", "body:enable",
                                                  "head:awake", "head:enable", "body:awake", "body:enable"}));
  // The recorder on the root object; its peer sits on another object of the same copy.
  auto* headA = a->getComponent<Recorder>();
  auto* headB = b->getComponent<Recorder>();
  // Stops the test here if a peer is unset, because the next lines dereference both.
  ASSERT_TRUE(headA->peer && headB->peer);
  EXPECT_EQ(&headA->peer->gameObject().root(), a);
  EXPECT_EQ(&headB->peer->gameObject().root(), b);
  EXPECT_EQ(headA->target.get(), a);  // "/Pair" is the copy's root
  EXPECT_EQ(headA->peer->target.get(), a);  // ".." from the child
  EXPECT_FLOAT_EQ(b->transform().position().x, 2.0f);
  // Body stands 0.5 from its root along x, so the copy placed at x = 2 puts it at 2 + 0.5 = 2.5 in
  // world space.
  EXPECT_FLOAT_EQ(b->transform().find("Body")->position().x, 2.5f);
}

// Each case holds one mistake, and the whole message is compared: file name, object path from the
// root, component and field where there is one, then the problem. The JSON comes from the string;
// "fixture.json" is just the name passed along with it for the message.
TEST(Content, ErrorsNameFileObjectComponentAndField) {
  EngineFixture f;
  struct Case {
    const char* json;
    const char* expected;
  } cases[] = {
      {R"({"name":"Z","children":[{"name":"Head","components":[{"type":"Recorder","lable":"x"}]}]})",
       "fixture.json: /Z/Head: Recorder.lable: unknown field"},
      {R"({"name":"Z","components":[{"type":"Recorder","label":3}]})",
       "fixture.json: /Z: Recorder.label: expected a string, got 3"},
      {R"({"name":"Z","components":[{"type":"Nope"}]})", "fixture.json: /Z: Nope: unknown component type"},
      {R"({"name":"Z","components":[{"type":"Recorder","peer":"Missing"}]})",
       "fixture.json: /Z: Recorder.peer: path \"Missing\" does not resolve"},
      {R"({"name":"Z","layer":40})", "fixture.json: /Z: layer: expected an integer 0..31, got 40"},
      {R"({"name":"Z","components":[{"type":"Recorder","any":"."}]})",
       "fixture.json: /Z: Recorder.any: a reference to any component is written \"path#ClassName\", got \".\""},
      {R"({"name":"Z","positon":[0,0,0]})", "fixture.json: /Z: positon: unknown object property"},
  };
  for (const Case& c : cases) {
    // A new list for each case, so the count below covers this build alone.
    std::vector<eng::ContentError> errors;
    eng::Object* o = Content::instance().buildFromText(c.json, "fixture.json", errors);
    // One error is enough to refuse the whole tree, so a null result leaves the test nothing to
    // delete.
    EXPECT_EQ(o, nullptr) << c.json;
    // Has to be an ASSERT: errors[0] is read next and an empty list would be out of bounds.
    ASSERT_EQ(errors.size(), 1u) << c.json;
    EXPECT_EQ(errors[0].text(), c.expected);
  }
}

// Values that do not fit their field, or files built to exhaust the loader, end in one short error.
TEST(Content, HostileValuesGiveOneShortError) {
  EngineFixture f;
  // Wraps one or more raw field entries in an object with a single Recorder, so each case shows
  // just the part that matters.
  auto recorder = [](const std::string& field) {
    return R"({"name":"Z","components":[{"type":"Recorder",)" + field + "}]}";
  };
  // JSON allows no trailing comma, so the last value is added apart: 100000 times "1," and then
  // "1]" makes the 100001 values named in the expected message.
  std::string bigArray = "[";
  for (int i = 0; i < 100000; ++i) bigArray += "1,";
  bigArray += "1]";
  struct Case {
    std::string json;
    std::string expected;
  } cases[] = {
      {recorder(R"("gain":1e309)"),
       "fixture.json: bad JSON: [json.exception.out_of_range.406] number overflow parsing '1e309'"},
      {recorder(R"("pings":4294967296)"), "fixture.json: /Z: Recorder.pings: expected an integer, got 4294967296"},
      {recorder(R"("pings":2.5)"), "fixture.json: /Z: Recorder.pings: expected an integer, got 2.5"},
      {recorder(R"("gain":1e300)"), "fixture.json: /Z: Recorder.gain: expected a number, got 1e+300"},
      {R"({"name":"Z","layer":4294967297})", "fixture.json: /Z: layer: expected an integer 0..31, got 4294967297"},
      {R"({"name":"Z","position":[0,1e39,0]})", "fixture.json: /Z: position: expected [x, y, z]"},
      {"{\"name\":\"Z\",\n\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
       "fixture.json: bad JSON: nested deeper than 256 levels at line 2"},
      {recorder("\"label\":" + bigArray), "fixture.json: /Z: Recorder.label: expected a string, got an array of 100001 values"},
      {recorder("\"label\":\"" + std::string(5000, 'a') + "\", \"pings\": \"x\""),
       "fixture.json: /Z: Recorder.pings: expected an integer, got \"x\""},
  };
  for (const Case& c : cases) {
    std::vector<eng::ContentError> errors;
    eng::Object* o = Content::instance().buildFromText(c.json, "fixture.json", errors);
    // Failures print the expected text and not the input, which in some cases runs to 200,000
    // characters.
    EXPECT_EQ(o, nullptr) << c.expected;
    ASSERT_EQ(errors.size(), 1u) << c.expected;
    // Comparing the full text also proves that a large value is summed up and not quoted. In the
    // last case the 5000-character label is valid, so pings alone is reported.
    EXPECT_EQ(errors[0].text(), c.expected);
  }
}

TEST(Content, ErrorTextStaysShortAndValidUtf8) {
  EngineFixture f;
  // Three inputs that could spoil a message quoting them: bytes that never occur in UTF-8, a path
  // of 100,000 characters, and a label that opens with an escaped two-byte character and ends in
  // 0xC3, a lead byte whose continuation is missing.
  struct Case {
    std::string json;
    size_t errors;
  } cases[] = {
      {"{\"name\":\"Z\xff\xfe\"}", 1},                                        // bytes that are not UTF-8
      {R"({"name":"Z","components":[{"type":"Recorder","peer":")" + std::string(100000, 'p') + "\"}]}", 1},
      {R"({"name":"Z","components":[{"type":"Recorder","label":"\u00e9)" + std::string(2000, 'x') + "\xc3\"}]}", 1},
  };
  for (const Case& c : cases) {
    std::vector<eng::ContentError> errors;
    EXPECT_EQ(Content::instance().buildFromText(c.json, "fixture.json", errors), nullptr);
    ASSERT_EQ(errors.size(), c.errors);
    // Shortening a quoted value must not split a multi-byte character, and invalid input bytes
    // must not be passed on as they are.
    EXPECT_TRUE(eng::text::isValidUtf8(errors[0].text())) << errors[0].text();
    // size() counts bytes, so the limit holds for the encoded text.
    EXPECT_LT(errors[0].text().size(), 1000u);
  }
  // A file full of mistakes lists the first hundred and counts the rest.
  std::string many = R"({"name":"Z")";
  // Adds bad0 to bad499, 500 distinct unknown properties that are one error each.
  for (int i = 0; i < 500; ++i) many += ",\"bad" + std::to_string(i) + "\":1";
  std::vector<eng::ContentError> errors;
  EXPECT_EQ(Content::instance().buildFromText(many + "}", "fixture.json", errors), nullptr);
  // 100 listed errors plus one closing entry that gives the remainder: 500 - 100 = 400.
  ASSERT_EQ(errors.size(), 101u);
  EXPECT_EQ(errors.back().text(), "fixture.json: 400 more errors not listed");
}

// A field typed as the base Component can't tell from its own type which component is meant, so
// the class follows the path after "#". The path "Body" is looked up from the object that owns the
// field.
TEST(Content, AReferenceToAnyComponentNamesItsClass) {
  EngineFixture f;
  std::vector<eng::ContentError> errors;
  eng::Object* o = Content::instance().buildFromText(
      R"({"name":"Z","components":[{"type":"Recorder","any":"Body#Recorder"}],
          "children":[{"name":"Body","components":[{"type":"Recorder","label":"b"}]}]})",
      "fixture.json", errors);
  // The message reads errors[0] only when there is one, since a null result with an empty list
  // would otherwise index past the end.
  ASSERT_NE(o, nullptr) << (errors.empty() ? "" : errors[0].text());
  auto* r = o->getComponent<Recorder>();
  EXPECT_EQ(r->any.get(), o->transform().find("Body")->gameObject().getComponent<Recorder>());
  // The test deletes the tree it built, while the fixture's engine is still alive.
  delete o;
}

// Both ways out are refused, climbing with ".." and an absolute path, while a plain relative path
// still resolves.
TEST(Content, PathsMayNotLeaveTheContentFolder) {
  EngineFixture f;
  std::string abs;
  EXPECT_FALSE(Content::instance().resolve("../secrets.json", abs));
  EXPECT_FALSE(Content::instance().resolve("/etc/passwd", abs));
  EXPECT_TRUE(Content::instance().resolve("templates/pair.json", abs));
  std::vector<eng::ContentError> errors;
  // The "@" form goes through loadTemplate, which must refuse the same escape and also say so in
  // the error list.
  EXPECT_FALSE(Content::instance().loadTemplate("@../../etc/passwd", &errors));
  EXPECT_FALSE(errors.empty());
}

TEST(Content, SceneObjectsAwakeBeforeAnyStartAndInstancesTakeOverrides) {
  EngineFixture f;
  // Must come before the load, because loadSceneNow(0) picks its scene by index from this list.
  World::instance().setSceneList({{"s", "scenes/two.json"}});
  ASSERT_TRUE(World::instance().loadSceneNow(0));
  // Loading runs awake and enable for the scene's own object and for the template instance, but no
  // start: that waits for the first frame.
  EXPECT_EQ(journal(), (std::vector<std::string>{"one:awake", "one:enable", "head:awake", "head:enable",
                                                  "body:awake", "body:enable"}));
  // The scene gives its instance a new name and position, so it is found under "Renamed" and not
  // under the template's root name.
  eng::Object* copy = World::instance().find("Renamed");
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->transform().position().z, 5.0f);
  // The scene points into the instance by absolute path.
  auto* one = World::instance().find("One")->getComponent<Recorder>();
  EXPECT_EQ(one->peer.get(), copy->transform().find("Body")->gameObject().getComponent<Recorder>());
  // Drops the load's entries so that index 0 below is the first call made by the frame.
  journal().clear();
  f.frames(1);
  EXPECT_EQ(journal()[0], "one:start");
}

TEST(Content, DumpListsDeclaredFields) {
  EngineFixture f;
  eng::Object* o = f.make("A", "a");
  // The checks look for fragments of the dump, so other fields may come and go, but the quotes and
  // the space after the colon are part of what is expected. A reference that was never set is
  // written as null.
  std::string dump = Content::instance().dumpFields(*o->getComponent<Recorder>());
  EXPECT_NE(dump.find("\"label\": \"a\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"peer\": null"), std::string::npos) << dump;
}

TEST(Content, AValueOutsideItsDeclaredRangeIsRefusedAndTheFieldKeepsItsValue) {
  EngineFixture f;
  std::vector<eng::ContentError> errors;
  EXPECT_EQ(Content::instance().buildFromText(R"({"name":"Z","components":[{"type":"Recorder","volume":1.5}]})",
                                              "fixture.json", errors),
            nullptr);
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 can match only at the very start, so this is a prefix test; the way the
  // upper bound is printed is left open.
  EXPECT_EQ(errors[0].text().rfind("fixture.json: /Z: Recorder.volume: value 1.5 outside 0", 0), 0u)
      << errors[0].text();

  auto* r = f.make("A", "a")->getComponent<Recorder>();
  // Differs from the default of 0.5, so a refused value that reset the field would be noticed as
  // well as one that was stored.
  r->volume = 0.25f;
  for (const char* bad : {R"({"volume": -2})", R"({"volume": 1.0001})"}) {
    // The same list serves every round, so it is emptied for the count of one to hold.
    errors.clear();
    EXPECT_FALSE(Content::instance().applyFields(*r, bad, errors)) << bad;
    EXPECT_EQ(errors.size(), 1u) << bad;
    EXPECT_FLOAT_EQ(r->volume, 0.25f) << bad;
  }
  errors.clear();
  EXPECT_TRUE(Content::instance().applyFields(*r, R"({"volume": 1})", errors));
  EXPECT_FLOAT_EQ(r->volume, 1.0f);  // the bounds themselves are inside
}

TEST(Content, CheckAllReportsAnErrorOnceHoweverOftenItsTemplateIsBuilt) {
  EngineFixture f;
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("torvane-check-content-" + std::to_string(::getpid()));
  // Clears what an aborted run with the same id may have left; a folder that does not exist is no
  // error.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "templates");
  std::filesystem::create_directories(dir / "scenes");
  // The stream is a temporary, so the file is flushed and closed when the statement ends, before
  // checkAll reads it.
  auto write = [&](const char* rel, const char* text) { std::ofstream(dir / rel) << text; };
  // The only mistake in the whole folder. The scene below alone reaches it three times, twice
  // through pair and once directly, and it must still be reported once.
  write("templates/bad.json", R"({"name":"Bad","components":[{"type":"Recorder","lable":"x"}]})");
  write("templates/pair.json", R"({"name":"Pair","children":[{"instance":"@templates/bad"},{"instance":"@templates/bad"}]})");
  write("scenes/s.json", R"({"objects":[{"instance":"@templates/pair"},{"instance":"@templates/bad"}]})");
  // Moves the content root from the fixture's folder to the temporary one, so checkAll sees just
  // the three files written above.
  Content::instance().setRoot(dir.string());
  const auto errors = Content::instance().checkAll();
  // Done before the assertions, because a failing ASSERT returns at once and would leave the
  // folder behind.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text(), "templates/bad.json: /Bad: Recorder.lable: unknown field");
}
