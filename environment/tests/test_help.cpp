// Help: wiki pages and help files chosen by the configuration files, the
// registry and the active domain.
#include <environment/TsEnCommandLog.h>
#include <environment/TsEnHelp.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/capture_trace.h>

#include "environment_fixture.h"
#include "help_config.h"

using platform::Hive;
using platform::Registry;

namespace {

// The default wiki base. Pages follow it as language:platform:page.
const std::string kWiki = "https://help.ortheon.com/tessmar/doku.php/";

// Each test gets an installation holding wiki topic files for the general case and for Track, a
// language mapping, domain exceptions, help defaults and two English help files. Language FIN has
// no mapping line, so DEFAULT gives de. The capture members record address openings, help-file
// requests and message boxes, and let a test set their answers.
class HelpTest : public envtest::EnvironmentTest {
 protected:
  void SetUp() override {
    EnvironmentTest::SetUp();
    app_ = Install();
    // Fields are wiki topic, page, help-file topics and help-file name. Blanks around fields are
    // ignored, and the tests expect topic 30 to give Cant and topic 31 to give the page Cant.
    WriteFile(app_, "Help/WikiCfg/general.cfg",
              "// wiki topic;wiki page;help-file topics;help-file name\r\n"
              "12;Alignment;3,7;rail // the alignment pages\r\n"
              "\t20 ; Survey\r\n"
              "30;Cant;5;rail//Superelevation\r\n"
              "31;Cant/ comment only\r\n");
    WriteFile(app_, "Help/WikiCfg/Track/domain.cfg", "20;TrackSurvey\r\n");
    WriteFile(app_, "Help/Tessmar_Wiki_Help_Language_Mapping.cfg",
              "NOR = no\r\nno equals sign here\r\nDEFAULT = de // when no code matches\r\n");
    WriteFile(app_, "Help/Tessmar_Wiki_Exeptions.cfg",
              " track ;NOR=CHM;SWE=de; DAN=x\r\nTrack;DAN=CHM\r\n");
    WriteFile(app_, "Help/Tessmar_Help_Defaults.cfg", "Track;TrackHelp;\r\nWIKI_TOPIC;1;\r\n");
    english_ = WriteFile(app_, "Help/Eng/rail.chm", "chm");
    WriteFile(app_, "Help/Eng/TrackHelp.chm", "chm");
    SetLanguage("FIN");
  }
  // The most recent address opened, or empty when none was.
  std::string LastAddress() const {
    return addresses_.Addresses().empty() ? "" : addresses_.Addresses().back();
  }

  std::string app_;
  std::string english_;
  testsupport::CaptureOpenAddress addresses_;
  testsupport::CaptureHelpFile helpFiles_;
  testsupport::CaptureMessageBox boxes_;
};

// A help-file topic maps back to the wiki page whose third field lists it, with the file name
// compared in any case. Topic 37 matches nothing in "3,7", so the English rail.chm opens with
// topic 37 and no address is added.
TEST_F(HelpTest, HelpFileTopicsFindTheirWikiPage) {
  TsEnHelp(7, "RAIL");
  EXPECT_EQ(LastAddress(), kWiki + "de:ts:Alignment");
  TsEnHelp(5, "rail");
  EXPECT_EQ(LastAddress(), kWiki + "de:ts:Cant");  // "//" starts a comment
  EXPECT_TRUE(helpFiles_.Requests().empty());

  // Topic 37 is not "3,7": the help file, the English one without a word.
  TsEnHelp(37, "RAIL");
  EXPECT_EQ(addresses_.Addresses().size(), 2u);
  ASSERT_EQ(helpFiles_.Requests().size(), 1u);
  EXPECT_EQ(helpFiles_.Requests()[0].file, english_);
  EXPECT_EQ(helpFiles_.Requests()[0].topic, 37);
  EXPECT_TRUE(boxes_.Boxes().empty());
}

// Deleting the modules key clears the active domain between cases. Track's domain file overrides
// the general page only for its topic 20; other topics fall back to general.cfg, and an unknown
// topic gives the start page. Both wiki entry points agree in every case.
TEST_F(HelpTest, WikiTopicsFindTheirPageElseTheStartPage) {
  struct Case {
    int topic;
    const char* domain;
    std::string address;
  };
  const Case cases[] = {
      {12, "", kWiki + "de:ts:Alignment"},
      {20, "", kWiki + "de:ts:Survey"},
      {20, "Track", kWiki + "de:ts:TrackSurvey"},
      {12, "Track", kWiki + "de:ts:Alignment"},
      {31, "", kWiki + "de:ts:Cant"},
      {99, "", kWiki + "de:ts:start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.topic) + c.domain);
    Registry::DeleteKey(Hive::CurrentUser, envtest::kModulesKey);
    if (*c.domain) setActiveTessmarDomain(c.domain);
    TsEnWikiHelp(c.topic);
    EXPECT_EQ(LastAddress(), c.address);
    TsEnWikiHelpOnly(c.topic);
    EXPECT_EQ(LastAddress(), c.address);
  }
}

TEST_F(HelpTest, WikiLanguageFromRegistryExceptionOrMapping) {
  setActiveTessmarDomain("Track");
  struct Case {
    const char* code;
    const char* registryLanguage;
    const char* language;
  };
  // NOR maps to no; SWE's exception says de; DAN's line is not the
  // domain's first; FIN has no line, so DEFAULT.
  const Case cases[] = {
      {"SWE", "", "de"}, {"DAN", "", "de"}, {"FIN", "", "de"}, {"SWE", "sv", "sv"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + c.registryLanguage);
    SetLanguage(c.code);
    SetKernel("Help LanguageCode", c.registryLanguage);
    TsEnWikiHelp(20);
    EXPECT_EQ(LastAddress(), kWiki + c.language + ":ts:TrackSurvey");
  }
  Registry::DeleteKey(Hive::CurrentUser, envtest::kModulesKey);
  SetKernel("Help LanguageCode", "");
  // The mapping is matched in any case: lower-case nor maps like NOR.
  SetLanguage("nor");
  TsEnWikiHelpOnly(12);
  EXPECT_EQ(LastAddress(), kWiki + "no:ts:Alignment");

  // Without a DEFAULT line, or without the file, English.
  SetLanguage("FIN");
  WriteFile(app_, "Help/Tessmar_Wiki_Help_Language_Mapping.cfg", "NOR=no\r\n");
  TsEnWikiHelpOnly(12);
  EXPECT_EQ(LastAddress(), kWiki + "en:ts:Alignment");
  std::filesystem::remove(app_ + "/Help/Tessmar_Wiki_Help_Language_Mapping.cfg");
  TsEnWikiHelpOnly(12);
  EXPECT_EQ(LastAddress(), kWiki + "en:ts:Alignment");
}

// The exception line Track;NOR=CHM sends NOR users to help files. Topic 12 opens rail.chm at its
// first listed topic 3, and topic 20, with no help-file field, opens the domain default TrackHelp
// at topic 0. Only TsEnWikiHelpOnly still opens the wiki. NOR/rail.chm does not exist yet, so the
// English files are used.
TEST_F(HelpTest, HelpFilesWhenTheDomainOrTheRegistryAskForThem) {
  setActiveTessmarDomain("Track");
  SetLanguage("NOR");
  TsEnHelp(7, "rail");
  TsEnWikiHelp(12);
  TsEnWikiHelp(20);  // no help-file topic: the domain's default help file
  TsEnWikiHelpOnly(20);
  ASSERT_EQ(helpFiles_.Requests().size(), 3u);
  EXPECT_EQ(helpFiles_.Requests()[0].file, english_);
  EXPECT_EQ(helpFiles_.Requests()[0].topic, 7);
  EXPECT_EQ(helpFiles_.Requests()[1].file, english_);
  EXPECT_EQ(helpFiles_.Requests()[1].topic, 3);
  EXPECT_EQ(helpFiles_.Requests()[2].file, app_ + "/Help/Eng/TrackHelp.chm");
  EXPECT_EQ(helpFiles_.Requests()[2].topic, 0);
  ASSERT_EQ(addresses_.Addresses().size(), 1u);
  EXPECT_EQ(LastAddress(), kWiki + "no:ts:TrackSurvey");

  // "Use CHM Help" 1 everywhere; the national file when there is one.
  Registry::DeleteKey(Hive::CurrentUser, envtest::kModulesKey);
  // With Use CHM Help set to 1, help files are used without any domain exception. The national
  // folder's file is preferred once it exists, and wiki topic 30 maps to help-file topic 5 in
  // rail.
  SetKernelDword("Use CHM Help", 1);
  const std::string national = WriteFile(app_, "Help/NOR/rail.chm", "chm");
  TsEnHelp(7, "RAIL");
  EXPECT_EQ(helpFiles_.Requests().back().file, national);  // found in any case
  TsEnWikiHelp(30);
  EXPECT_EQ(helpFiles_.Requests().back().file, national);
  EXPECT_EQ(helpFiles_.Requests().back().topic, 5);
  EXPECT_TRUE(boxes_.Boxes().empty());
}

// The registry's base address and platform replace the defaults. Per the cases below, a base is
// kept only with an http or https scheme in any case, a host, and no blank, quote or control
// character; any other base falls back to the default.
TEST_F(HelpTest, RegistryNamesAddressAndPlatformButOnlyWebAddresses) {
  SetKernel("Help BaseUrl", "https://wiki.example.org/help");
  SetKernel("Help Platform", "tm");
  TsEnWikiHelpOnly(12);
  EXPECT_EQ(LastAddress(), "https://wiki.example.org/help/doku.php/de:tm:Alignment");

  struct Case {
    const char* base;
    std::string address;
  };
  const Case cases[] = {
      {"HTTP://wiki.example.org/", "HTTP://wiki.example.org/doku.php/de:tm:Alignment"},
      {"", kWiki + "de:tm:Alignment"},
      {"calc.exe", kWiki + "de:tm:Alignment"},
      {"file:///etc/", kWiki + "de:tm:Alignment"},
      {"https://", kWiki + "de:tm:Alignment"},
      // Blanks, quotes and control characters would reach the browser
      // handler as more than an address.
      {"https://wiki.example.org/a b", kWiki + "de:tm:Alignment"},
      {"https://wiki.example.org/\" --new", kWiki + "de:tm:Alignment"},
      {"https://wiki.example.org/'x'", kWiki + "de:tm:Alignment"},
      {"https://wiki.example.org/\tx", kWiki + "de:tm:Alignment"},
      {"https://wiki.example.org/\r\n", kWiki + "de:tm:Alignment"},
      {"https://wiki.example.org/\x7f", kWiki + "de:tm:Alignment"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    SetKernel("Help BaseUrl", c.base);
    TsEnWikiHelpOnly(12);
    EXPECT_EQ(LastAddress(), c.address);
  }

  // Language, platform and page cannot reshape the address.
  SetKernel("Help LanguageCode", "de?x=1");
  SetKernel("Help Platform", "a b");
  WriteFile(app_, "Help/WikiCfg/general.cfg", "40;Gauge&Cant#top\r\n");
  TsEnWikiHelpOnly(40);
  // Each part is percent-encoded on its own: ? becomes %3F, = becomes %3D, a blank %20, & %26 and
  // # %23.
  EXPECT_EQ(LastAddress(), kWiki + "de%3Fx%3D1:a%20b:Gauge%26Cant%23top");

  // The machine's platform when the user has no settings key at all.
  Registry::DeleteKey(Hive::CurrentUser, envtest::kKernelKey);
  // With no user Kernel Services key, the machine hive supplies the platform. general.cfg now
  // holds only topic 40, so topic 12 gives the start page.
  Registry::SetString(Hive::LocalMachine, envtest::kKernelKey, "Help Platform", "lm");
  TsEnWikiHelpOnly(12);
  EXPECT_EQ(LastAddress(), kWiki + "de:lm:start");
}

// A domain or help-file name never leads out of the Help folder: what lies
// outside is neither read nor shown.
TEST_F(HelpTest, NamesThatAreNotSingleNamesReadNothingOutside) {
  // Files placed where an escaping domain or help-file name would lead, so any request naming them
  // would show the escape.
  WriteFile(app_, "evil/evil.cfg", "20;Evil\r\n99;Evil\r\n");  // Help/WikiCfg/../../evil
  WriteFile(app_, "evil.chm", "chm");                          // Help/Eng/../../evil.chm
  WriteFile(app_, "Help/Tessmar_Help_Defaults.cfg", "Track;..\\..\\evil;\r\n");
  testsupport::CaptureTrace trace;
  // A domain planted in the registry that is not a single name is ignored, so topic 20 uses
  // general.cfg's Survey rather than Evil.
  for (const char* domain : {"../../evil", "..\\..\\evil"}) {
    SCOPED_TRACE(domain);
    Registry::SetString(Hive::CurrentUser, envtest::kModulesKey, "ActiveDomainKey", domain);
    TsEnWikiHelp(20);
    EXPECT_EQ(LastAddress(), kWiki + "de:ts:Survey");
  }
  // A help-file name from the caller or from the defaults file.
  for (const char* name : envtest::kNotSingleNames) {
    SCOPED_TRACE(name);
    // Each refused name opens no file and shows no box, with a topic or without one.
    TsEnHelp(9, name);
    TsEnHelp(0, name);
  }
  TsEnHelp(9, "../../evil");
  setActiveTessmarDomain("Track");
  SetLanguage("NOR");  // the domain's exception: help files
  // Topic 99 has no help-file field, so the defaults file's ..\..\evil would be chosen. It is
  // refused and traced instead.
  TsEnWikiHelp(99);
  EXPECT_TRUE(helpFiles_.Requests().empty());
  EXPECT_TRUE(boxes_.Boxes().empty());
  EXPECT_TRUE(trace.Saw("active domain"));
  EXPECT_TRUE(trace.Saw("help file name"));
}

// A failed address opening gives one information box captioned Tessmar. Help-file failures use
// warning boxes captioned Tessmar help.
TEST_F(HelpTest, FailuresAreReported) {
  addresses_.Answer(false);
  TsEnWikiHelpOnly(12);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Last().text, "Failed executing Wiki url (ShellExecute).");
  EXPECT_EQ(boxes_.Last().caption, "Tessmar");
  EXPECT_EQ(boxes_.Last().flags, platform::MB_ICONINFORMATION);
  boxes_.Clear();

  // Neither file: said once, and the English file is asked for anyway; its
  // topic fails, then its contents: two requests at most.
  helpFiles_.Answer(false);
  helpFiles_.Answer(false);
  // Both queued answers are false, so the English topic request and then its contents request
  // fail.
  TsEnHelp(37, "Missing");
  const std::string national = app_ + "/Help/FIN/Missing.chm";
  const std::string missing = app_ + "/Help/Eng/Missing.chm";
  ASSERT_EQ(helpFiles_.Requests().size(), 2u);
  EXPECT_EQ(helpFiles_.Requests()[0].file, missing);
  EXPECT_EQ(helpFiles_.Requests()[0].topic, 37);
  EXPECT_EQ(helpFiles_.Requests()[1].topic, 0);
  // There are three boxes in order: neither file found, naming both paths; then the topic not
  // found; then the file failing to start.
  ASSERT_EQ(boxes_.Count(), 3u);
  EXPECT_EQ(boxes_.Boxes()[0].text, "Unable to find help file \"" + national +
                                        "\" !\n\nTried to load English version \"" + missing +
                                        "\", but was not found either.");
  EXPECT_EQ(boxes_.Boxes()[0].caption, "Tessmar help");
  EXPECT_EQ(boxes_.Boxes()[0].flags, platform::MB_ICONWARNING);
  EXPECT_EQ(boxes_.Boxes()[1].text,
            "Unable to find topic \"37\" in help file \"" + missing + "\" !");
  EXPECT_EQ(boxes_.Boxes()[2].text, "Unable to start help file \"" + missing + "\" !");
  boxes_.Clear();

  // A topic that fails falls back to the English contents, which open.
  helpFiles_.Answer(false);
  TsEnHelp(37, "rail");
  EXPECT_EQ(helpFiles_.Requests().back().file, english_);
  EXPECT_EQ(helpFiles_.Requests().back().topic, 0);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Last().text, "Unable to find topic \"37\" in help file \"" + english_ + "\" !");
  boxes_.Clear();

  // Without a topic only the start failure, after one request.
  helpFiles_.Answer(false);
  TsEnHelp(0, "rail");
  // Five requests in all: two from the missing file, two from the failed topic with its contents,
  // and one here.
  EXPECT_EQ(helpFiles_.Requests().size(), 5u);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Last().text, "Unable to start help file \"" + english_ + "\" !");
}

// The line parsers on their own. Blanks inside a field are dropped, so " 1 2 " is topic 12 and "Al
// ign" is Align. An empty page or a leading slash finds nothing, and the first listed help-file
// topic is taken while an empty list finds nothing. A defaults line needs its closing semicolon
// and matches its domain in any case, and NOR=C yields neither help files nor a language.
TEST(HelpConfigLines, CommentsBlanksAndFields) {
  std::string page;
  EXPECT_TRUE(environment::WikiPageOfTopic(" 1 2 ;Al ign//x", 12, &page));
  EXPECT_EQ(page, "Align");
  EXPECT_FALSE(environment::WikiPageOfTopic("12;", 12, &page));
  EXPECT_FALSE(environment::WikiPageOfTopic("/12;Page", 12, &page));
  int chmTopic = 0;
  std::string name;
  EXPECT_TRUE(environment::ChmTopicOfWikiTopic("12;Alignment;3,7;rail", 12, &chmTopic, &name));
  EXPECT_EQ(chmTopic, 3);
  EXPECT_EQ(name, "rail");
  EXPECT_FALSE(environment::ChmTopicOfWikiTopic("12;Alignment;;rail", 12, &chmTopic, &name));
  EXPECT_EQ(environment::DefaultChmNameOf({"track;TrackHelp"}, "TRACK"), "");
  EXPECT_EQ(environment::DefaultChmNameOf({"track ; Track Help ;"}, "TRACK"), "TrackHelp");
  const environment::DomainException exception =
      environment::ExceptionOfDomain({"Track;NOR=C"}, "TRACK", "NOR");
  EXPECT_FALSE(exception.chm);
  EXPECT_EQ(exception.language, "");
}

}  // namespace
