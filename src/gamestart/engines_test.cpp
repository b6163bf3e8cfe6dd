#include "gamestart/engines.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

#include "gamestart/roads/road.h"

namespace torvelin::gamestart {
namespace {

// The engine table is the one list of engines: every document that lists them again is read
// here, and a row it lacks fails, naming the document, the place and the engine.

std::string Document(const std::string& name) {
  std::ifstream in(std::string(TORVELIN_SOURCE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The text from `from` up to `to` (both looked for from there on); empty when either is missing.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return "";
  const std::size_t end = text.find(to, start + from.size());
  if (end == std::string::npos) return "";
  return text.substr(start + from.size(), end - start - from.size());
}

/// `name` stands in `text` as a whole name: no letter, digit, "-" or "\" right before or after
/// (so "woof" is not found in "woof-doom", nor "doom" in "chocolate\-doom").
bool NamesWhole(const std::string& text, const std::string& name) {
  auto part = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '\\';
  };
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const bool before = at > 0 && part(text[at - 1]);
    const std::size_t after = at + name.size();
    if (!before && (after >= text.size() || !part(text[after]))) return true;
  }
  return false;
}

/// A name as a manual page spells it: each "-" as "\-".
std::string Roff(std::string_view name) {
  std::string roff;
  for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
  return roff;
}

/// Which rows a place lists.
enum class Rows {
  kAll,
  kResponseFile,  // the engines that take the switches in a response file
  kCommandLine,   // those that take them on the command line
  kNoNetwork,     // those that play no network game
  kLacking,       // those that lack switches, each with the switches it lacks
};

bool Listed(const Engine& engine, Rows rows) {
  switch (rows) {
    case Rows::kAll:
      return true;
    case Rows::kResponseFile:
      return engine.form == SwitchForm::kResponseFile;
    case Rows::kCommandLine:
      return engine.form == SwitchForm::kCommandLine;
    case Rows::kNoNetwork:
      return engine.network == NetworkPlay::kNone;
    case Rows::kLacking:
      return !engine.lacks.empty();
  }
  return false;
}

enum class Spelling { kProgramCode, kProgramRoff, kPackageWord, kProgramWord };

std::string Spelt(const Engine& engine, Spelling spelling) {
  switch (spelling) {
    case Spelling::kProgramCode:
      return "`" + std::string(engine.program) + "`";
    case Spelling::kProgramRoff:
      return Roff(engine.program);
    case Spelling::kPackageWord:
      return std::string(engine.package);
    case Spelling::kProgramWord:
      return std::string(engine.program);
  }
  return "";
}

/// A place in a document that lists engines: the text between two markers.
struct Place {
  const char* document;
  const char* from;
  const char* to;
  Rows rows;
  Spelling spelling;
  /// The rows it does not list must not stand there either (a place that sorts the engines).
  bool onlyThose = false;
};

void PrintTo(const Place& place, std::ostream* out) {
  *out << place.document << " from \"" << place.from << "\"";
}

class EngineDocumentTest : public ::testing::TestWithParam<Place> {};

TEST_P(EngineDocumentTest, ListsEveryEngineOfTheTable) {
  const Place& place = GetParam();
  const std::string text = Between(Document(place.document), place.from, place.to);
  ASSERT_FALSE(text.empty()) << place.document << ": no text from \"" << place.from << "\" to \""
                             << place.to << "\"";
  for (const Engine& engine : kEngines) {
    const std::string name = Spelt(engine, place.spelling);
    if (Listed(engine, place.rows)) {
      EXPECT_TRUE(NamesWhole(text, name))
          << place.document << " lacks the engine " << engine.program << " (as " << name
          << ") from \"" << place.from << "\" to \"" << place.to << "\"";
      if (place.rows != Rows::kLacking) continue;
      for (std::string_view lacked : engine.lacks) {
        const std::string switchName =
            place.spelling == Spelling::kProgramRoff ? Roff(lacked) : std::string(lacked);
        EXPECT_NE(text.find(switchName), std::string::npos)
            << place.document << " lacks " << lacked << " among the switches that "
            << engine.program << " lacks";
      }
    } else if (place.onlyThose) {
      EXPECT_FALSE(NamesWhole(text, name))
          << place.document << " names the engine " << engine.program << " from \"" << place.from
          << "\" to \"" << place.to << "\", which is not its place";
    }
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Documents, EngineDocumentTest,
    ::testing::Values(
        Place{"README.md", "else the first of ", "found on `PATH`",
              Rows::kAll, Spelling::kProgramCode},
        Place{"README.md", "They need the Debian packages", "and Freedoom",
              Rows::kAll, Spelling::kPackageWord},
        Place{"scripts/install-packages.sh", "packages=(", "\nmissing=",
              Rows::kAll, Spelling::kPackageWord},
        Place{"scripts/plain-install-check.sh", "test_only=(", ")",
              Rows::kAll, Spelling::kPackageWord},
        Place{"scripts/plain-install-check.sh", "for program in", "; do",
              Rows::kAll, Spelling::kProgramWord},
        Place{"man/torvelin-start.1.in", "names for the whole machine", "else the first of them",
              Rows::kAll, Spelling::kProgramRoff},
        Place{"man/torvelin-start.1.in", "in a response file of the private directory for",
              "on the command line for", Rows::kResponseFile, Spelling::kProgramRoff, true},
        Place{"man/torvelin-start.1.in", "on the command line for", ".IP",
              Rows::kCommandLine, Spelling::kProgramRoff, true},
        Place{"man/torvelin-start.1.in", "a switch the engine lacks", "is left out",
              Rows::kLacking, Spelling::kProgramRoff, true},
        Place{"man/torvelin-start.1.in", "is left out", "plays no network game",
              Rows::kNoNetwork, Spelling::kProgramRoff, true},
        Place{"man/de/torvelin-start.1.in", "wenn es eines von", "sonst das erste davon",
              Rows::kAll, Spelling::kProgramRoff},
        Place{"man/de/torvelin-start.1.in", "in einer Antwortdatei des privaten Verzeichnisses",
              "auf der Befehlszeile", Rows::kResponseFile, Spelling::kProgramRoff, true},
        Place{"man/de/torvelin-start.1.in", "auf der Befehlszeile", ".IP",
              Rows::kCommandLine, Spelling::kProgramRoff, true},
        Place{"man/de/torvelin-start.1.in", "den das Programm nicht kennt", "bleibt weg",
              Rows::kLacking, Spelling::kProgramRoff, true},
        Place{"man/de/torvelin-start.1.in", "bleibt weg", "spielt keine Netzwerkspiele",
              Rows::kNoNetwork, Spelling::kProgramRoff, true}),
    [](const ::testing::TestParamInfo<Place>& info) {
      std::string name;
      for (const char* c = info.param.document; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name + "_" + std::to_string(info.index);
    });
// clang-format on

/// The package relation "one of the engines, and Freedoom" as Debian writes it.
std::string EngineRecommends() {
  std::string relation;
  for (const Engine& engine : kEngines) {
    relation += (relation.empty() ? "" : " | ") + std::string(engine.package);
  }
  return relation + ", " + std::string(kFreedoomPackage);
}

TEST(EngineDocuments, ThePackageRecommendsOneOfTheEnginesAndFreedoom) {
  const std::string relation = EngineRecommends();
  struct {
    const char* document;
    std::string line;
  } const places[] = {
      {"debian/control", "\nRecommends: " + relation + "\n"},
      {"README.md", "(`" + relation + "`)"},
      {"scripts/package.sh", "\"" + relation + "\""},
  };
  for (const auto& place : places) {
    EXPECT_NE(Document(place.document).find(place.line), std::string::npos)
        << place.document << " lacks the engines' relation " << relation;
  }
}

// The README's table has a row for each engine, with the switches it lacks and whether it plays
// the network games.
TEST(EngineDocuments, TheReadmeTableHasARowForEachEngine) {
  const std::string readme = Document("README.md");
  for (const Engine& engine : kEngines) {
    const std::string start = "\n| `" + std::string(engine.program) + "` |";
    const std::size_t at = readme.find(start);
    if (at == std::string::npos) {
      ADD_FAILURE() << "README.md lacks the engine " << engine.program << " in its engine table";
      continue;
    }
    const std::string row = readme.substr(at + 1, readme.find('\n', at + 1) - at - 1);
    for (std::string_view lacked : engine.lacks) {
      EXPECT_NE(row.find("`" + std::string(lacked) + "`"), std::string::npos)
          << "README.md's row of " << engine.program << " lacks " << lacked;
    }
    const std::string network = row.substr(row.rfind('|', row.size() - 2) + 1);
    EXPECT_EQ(network.starts_with(" yes"), engine.network != NetworkPlay::kNone)
        << "README.md's row of " << engine.program << " says of the network games:" << network;
  }
}

}  // namespace
}  // namespace torvelin::gamestart
