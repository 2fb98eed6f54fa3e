// lexmarin-cli run as a script runs it: its exit status, its output, and the files it leaves.

#include "document/text.h"
#include "support/fixtures.h"
#include "support/http_server.h"
#include "translate/webpage.h"

#include "generator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <filesystem>
#include <span>

namespace lex {
namespace {

using namespace lex::test;

std::string polygon(std::initializer_list<std::string> lines) {
    return typ_element("[_polygon]", lines);
}

// Three polygons, one with a suspect German label, and a line.
const std::string kDoc = typ_header() + polygon({"Type=0x01", "String1=0x04,Lake"}) +
                         polygon({"Type=0x02", "String1=0x04,Forest"}) +
                         polygon({"Type=0x03", "String1=0x04,Road", "String2=0x02,?Strase"}) +
                         typ_element("[_line]", {"Type=0x04", "String1=0x04,River"});

struct Result {
    int status = -1;
    std::string out, err;
};

// A command line, the exit status it gives and parts of what it prints.
struct CommandCase {
    QStringList args;
    int status;
    std::string out, err; // expected parts of standard output and error
};

class CliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { // the event loop of the local page
        if (QCoreApplication::instance() != nullptr) return;
        static int argc = 1;
        static char arg0[] = "lexmarin_tests", *argv[] = {arg0, nullptr};
        static QCoreApplication app(argc, argv);
    }
    TempDir dir;
    HttpServer server;
    void SetUp() override {
        server.canned[prepare_request("Lake,Forest")] = "See,Wald";
        server.canned["River"] = "Fluss";
        server.canned["Road"] = "Strasse";
    }
    QString path_first; // a folder searched for programs before the PATH
    std::string home() const { return dir.file("home"); }
    // Runs the program in the test folder, waiting on the event loop so the local page answers.
    Result cli(const QStringList& args, const QString& translate_url = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LEXMARIN_HOME", QString::fromStdString(home()));
        env.remove("LEXMARIN_TRANSLATE_URL");
        for (const char* proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"})
            env.remove(proxy);
        if (!translate_url.isEmpty()) env.insert("LEXMARIN_TRANSLATE_URL", translate_url);
        if (!path_first.isEmpty()) env.insert("PATH", path_first + ":" + env.value("PATH"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QString::fromStdString(dir.str()));
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        p.start(LEXMARIN_CLI, args);
        if (p.waitForStarted()) loop.exec();
        return {p.state() == QProcess::NotRunning ? p.exitCode() : -1,
                p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
    }
    // Runs each case; JSON output is compared in its compact form.
    void expect_results(std::span<const CommandCase> cases) {
        for (const CommandCase& c : cases) {
            const Result r = cli(c.args);
            std::string out = r.out;
            if (c.args.contains("--json"))
                out = QJsonDocument::fromJson(QByteArray::fromStdString(out))
                          .toJson(QJsonDocument::Compact)
                          .toStdString();
            const std::string what = c.args.join(' ').toStdString() + "\n" + r.out + r.err;
            EXPECT_EQ(r.status, c.status) << what;
            EXPECT_NE(out.find(c.out), std::string::npos) << what;
            EXPECT_NE(r.err.find(c.err), std::string::npos) << what;
        }
    }
    QString page() const { return QString::fromStdString(server.url()); }
    bool backups() const {
        return std::filesystem::exists(home() + "/system") &&
               !std::filesystem::is_empty(home() + "/system");
    }
};

TEST_F(CliTest, UsageRefusalsSurveyStatsAndSpelling) {
    dir.write("doc.txt", kDoc);
    dir.write("foreign.txt", "[_id]\r\nCodePage=1252\r\n[end]\r\n");
    dir.write("typo.txt", typ_header() + polygon({"Type=0x01", "String1=0x04,Lkae"}));
    const CommandCase cases[] = {
        {{}, 2, "", "A command is needed."},
        {{"--version"}, 0, "lexmarin-cli 1.22", ""},
        {{"frobnicate"}, 2, "", "No such command: frobnicate"},
        {{"list", "doc.txt"}, 2, "", "list takes export or apply."},
        {{"translate", "--help"}, 0, "Usage: lexmarin-cli translate FILE [options]", ""},
        {{"stats", "doc.txt", "--to", "es", "--bogus"}, 2, "", "Unknown option 'bogus'."},
        {{"stats", "doc.txt"}, 2, "", "--to is needed"},
        {{"stats", "doc.txt", "a.txt", "--to", "es"}, 2, "", "stats takes FILE."},
        {{"translate", "doc.txt", "--to", "es", "--kinds", "areas"}, 2, "", "--kinds takes"},
        {{"translate", "doc.txt", "--to", "es", "--service", "x"}, 2, "", "No such service: x"},
        {{"stats", "doc.txt", "--to", "xx"}, 1, "", "No such target language: xx"},
        {{"survey", "none.txt"}, 1, "", "File does not exist."},
        {{"survey", "foreign.txt"}, 1, "", "Not a Stylora file"},
        // The survey as the window lists it, and the counts per language.
        {{"survey", "doc.txt"}, 0, "German,English,\n", ""},
        {{"survey", "doc.txt", "--json"},
         0,
         R"("languages":[{"code":"0x02","labels":1,"name":"German"},)"
         R"({"code":"0x04","labels":4,"name":"English"}])",
         ""},
        {{"stats", "doc.txt", "--from", "English", "--to", "0x02"},
         0,
         "polygons         3        1        2        1\n"
         "lines            1        0        1        0\n"
         "points           0        0        0        0\n"
         "all              4        1        3        1\n",
         ""},
        {{"stats", "doc.txt", "--to", "de", "--json"}, 0, R"("lines":{"empty":1,"rows":1,)", ""},
        // A file without labels of the source language says so and counts nothing.
        {{"stats", "doc.txt", "--from", "fr", "--to", "de"}, 0, "all              0", "No 0x01"},
        {{"spell", "typo.txt"}, 1, "Lkae", ""},
        {{"spell", "doc.txt", "--lang", "en"}, 0, "", ""},
    };
    expect_results(cases);
    EXPECT_EQ(TempDir::read(dir.file("doc.txt")), kDoc);
    EXPECT_FALSE(backups());
}

TEST_F(CliTest, TranslateSavesOnlyWhenEveryRequestWasAnswered) {
    struct Case {
        QStringList options;
        bool through_environment; // the page's address from LEXMARIN_TRANSLATE_URL
        int drop_request;         // the page drops the connections from this request on (from 1)
        int status;
        std::vector<std::string> saved; // label lines the file then holds
    };
    const Case cases[] = {
        {{}, false, 0, 0, {"String2=0x02,See", "String2=0x02,Wald", "0x02,?Strase", "Fluss"}},
        {{"--retry-suspects"}, false, 0, 0, {"String2=0x02,Strasse", "String2=0x02,Fluss"}},
        {{"--kinds", "lines"}, true, 0, 0, {"String2=0x02,Fluss", "0x02,?Strase"}},
        {{}, false, 2, 1, {}}, // the second request (the lines) is dropped
        {{"--retry-suspects"}, false, 3, 1, {}},
    };
    for (const Case& c : cases) {
        const std::string file = dir.write("doc.txt", kDoc);
        std::filesystem::remove_all(home());
        int requests = 0;
        server.handler = [&](const HttpRequest& req) {
            HttpReply reply;
            reply.drop = ++requests >= c.drop_request && c.drop_request > 0;
            reply.body = translation_page(server.canned[req.text]);
            return reply;
        };
        QStringList args{"translate", "doc.txt", "--to", "de"};
        if (!c.through_environment)
            args << "--service"
                 << "webpage"
                 << "--address" << page();
        const Result r = cli(args + c.options, c.through_environment ? page() : QString());
        const std::string what = c.options.join(' ').toStdString() + "\n" + r.err;
        ASSERT_EQ(r.status, c.status) << what;
        const std::string saved = TempDir::read(file);
        for (const std::string& line : c.saved)
            EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << what;
        if (c.status == 0) {
            EXPECT_NE(r.err.find("translating: 100%"), std::string::npos) << what;
            EXPECT_EQ(saved.find("Wald") != std::string::npos, !c.through_environment) << what;
        } else {
            EXPECT_EQ(saved, kDoc) << what;
            EXPECT_FALSE(backups()) << what;
            EXPECT_NE(r.err.find("Nothing was written."), std::string::npos) << what;
        }
    }
    server.handler = nullptr;
    if (!offline_engine_installed()) GTEST_SKIP() << "the offline engine is not installed";
    const Result r =
        cli({"translate", "doc.txt", "--to", "es", "--service", "offline", "-o", "es.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(TempDir::read(dir.file("es.txt")).find("0x08,Lago"), std::string::npos);
}

// memory add reads any TYP text (here one with a byte-order mark and no origin line, which the
// window refuses) and says what each file gave; translate then takes rows from the memory first
// and counts them apart; --memory-only asks no service.
TEST_F(CliTest, MemoryAddThenTranslateFromTheMemory) {
    const std::string foreign =
        "\xEF\xBB\xBF[_id]\r\nCodePage=1252\r\n[end]\r\n" +
        polygon({"Type=0x01", "String1=0x04,Lake", "String2=0x02,See", "String3=0x01,Lac"}) +
        polygon({"Type=0x02", "String1=0x04,Forests", "String2=0x02,W\xE4lder"});
    dir.write("foreign.txt", foreign);
    Result r = cli({"memory", "add", "foreign.txt", "missing.txt"});
    EXPECT_EQ(r.status, 1) << r.err; // one file could not be read
    EXPECT_EQ(r.out, "foreign.txt: 4 pairs\nall: 4 pairs\n");
    EXPECT_NE(r.err.find("missing.txt: "), std::string::npos) << r.err;
    r = cli({"memory", "add", "foreign.txt"});
    EXPECT_EQ(r.out, "foreign.txt: 4 pairs (learnt before)\n");

    dir.write("doc.txt", kDoc);
    r = cli({"translate", "doc.txt", "--to", "de", "--memory-only", "-o", "mem.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("From the translation memory: 1 rows exact, 1 similar (to review)."),
              std::string::npos)
        << r.err;
    const std::string saved = TempDir::read(dir.file("mem.txt"));
    EXPECT_NE(saved.find("String2=0x02,See"), std::string::npos);
    EXPECT_NE(saved.find("String2=0x02,W\xE4lder"), std::string::npos);
    EXPECT_EQ(saved.find("Fluss"), std::string::npos);

    // --no-memory sends every row to the service.
    int requests = 0;
    server.handler = [&](const HttpRequest& req) {
        ++requests;
        HttpReply reply;
        reply.body = translation_page(server.canned[req.text]);
        return reply;
    };
    r = cli({"translate", "doc.txt", "--to", "de", "--no-memory", "--service", "webpage",
             "--address", page(), "-o", "all.txt"});
    server.handler = nullptr;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("translation memory"), std::string::npos) << r.err;
    EXPECT_NE(TempDir::read(dir.file("all.txt")).find("String2=0x02,Wald"), std::string::npos);
    EXPECT_EQ(requests, 2);

    // A TMX file in and out.
    r = cli({"memory", "export", "out.tmx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "out.tmx: 4 pairs written.\n");
    dir.write("broken.tmx", "<tmx><body><tu></body></tmx>");
    r = cli({"memory", "import", "broken.tmx"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("The TMX file cannot be read (line 1: </body> does not close <tu>)."),
              std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(cli({"memory", "add"}).status, 2);
    EXPECT_EQ(cli({"translate", "doc.txt", "--to", "de", "--memory-only", "--no-memory"}).status,
              2);
}

// A service that answers every request with nothing has translated nothing.
TEST_F(CliTest, EmptyAnswersAreNoTranslation) {
    server.handler = [](const HttpRequest& req) {
        QJsonArray out;
        const QJsonArray q = QJsonDocument::fromJson(req.body).object().value("q").toArray();
        for (int i = 0; i < q.size(); ++i) out.append("");
        return HttpReply{200, "application/json",
                         QJsonDocument(QJsonObject{{"translatedText", out}}).toJson()};
    };
    std::filesystem::create_directories(dir.file("bin"));
    dir.write("bin/apertium", "#!/bin/sh\n[ \"$1\" = -l ] && echo eng-spa\ncat >/dev/null\n");
    std::filesystem::permissions(dir.file("bin/apertium"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    path_first = QString::fromStdString(dir.file("bin"));
    const QStringList services[] = {
        {"--service", "libretranslate", "--address", QString::fromStdString(server.base())},
        {"--service", "offline"}};
    for (const QStringList& service : services) {
        const std::string file = dir.write("doc.txt", kDoc);
        const Result r =
            cli(QStringList{"translate", "doc.txt", "--to", "es", "-o", "es.txt"} + service);
        const std::string what = service.join(' ').toStdString() + "\n" + r.err;
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_NE(r.err.find("The translation service returned nothing for 3 labels."),
                  std::string::npos)
            << what;
        EXPECT_NE(r.err.find("Nothing was written."), std::string::npos) << what;
        EXPECT_FALSE(std::filesystem::exists(dir.file("es.txt"))) << what;
        EXPECT_EQ(TempDir::read(file), kDoc);
    }
}

// A server's reason reaches the terminal without its control sequences, and the address
// without its password.
TEST_F(CliTest, ServerTextsReachTheTerminalAsPlainText) {
    server.handler = [](const HttpRequest&) {
        return HttpReply{400, "application/json",
                         R"({"error": "\u001b]0;PWNED-TITLE\u0007\u001b[2J\u001b[31m"})"};
    };
    dir.write("doc.txt", kDoc);
    const QString address = "http://user:secret@127.0.0.1:" + QString::number(server.port());
    const Result r = cli({"translate", "doc.txt", "--to", "es", "--service", "libretranslate",
                          "--address", address});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("(HTTP 400): \\x1b]0;PWNED-TITLE\\x07\\x1b[2J\\x1b[31m."),
              std::string::npos)
        << r.err;
    for (const char c : r.err) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
    EXPECT_EQ(r.err.find("secret"), std::string::npos) << r.err;
}

TEST_F(CliTest, StringsShowWithDryRunAndRepairWithout) {
    const std::string doc =
        typ_header() + polygon({"Type=0x01", "String1=0x00,Parking"}) +
        polygon({"Type=0x02", "String1=0x08,Lago", "String2=0x04,Lake", "String3=0x02,"}) +
        polygon({"Type=0x03", "String1=0x04,Forest"});
    struct Case {
        QStringList args;
        std::string report, changed; // the report's first line; a line the repair writes
    };
    const Case cases[] = {
        {{"move-zero"}, "Replaced   1", "String1=0x04,Parking\r\n"},
        {{"delete-empty"}, "Replaced   1", "String2=0x04,Lake\r\n[end]"},
        {{"sort"},
         "Sorted  1 elements.Please save. ",
         "String1=0x02,\r\nString2=0x04,Lake\r\nString3=0x08,Lago"},
        {{"source-to-target", "--to", "es"},
         "Replaced   1\nNot replaced:\n[_polygon] Type=0x02",
         "String1=0x08,Forest"},
    };
    for (const Case& c : cases) {
        const std::string file = dir.write("doc.txt", doc);
        for (const bool dry : {true, false}) {
            const Result r = cli(QStringList{"strings", "doc.txt"} + c.args +
                                 (dry ? QStringList{"--dry-run"} : QStringList{}));
            const std::string what = c.args.join(' ').toStdString() + "\n" + r.err;
            EXPECT_EQ(r.status, 0) << what;
            EXPECT_EQ(r.out.rfind(c.report, 0), 0u) << r.out << what;
            EXPECT_EQ(TempDir::read(file).find(c.changed) != std::string::npos, !dry) << what;
        }
    }
    // An operation is an Edit Strings action by name; another action's name is none.
    for (const char* name : {"tidy", "save", "clear-lines"}) {
        const Result r = cli({"strings", "doc.txt", name});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(r.err.find("No such operation: " + std::string(name) +
                             " (operations: move-zero, source-to-target, delete-empty, sort)"),
                  std::string::npos)
            << r.err;
    }
    const Result same = cli({"strings", "doc.txt", "source-to-target", "--to", "en"});
    EXPECT_EQ(same.status, 1);
    EXPECT_NE(same.err.find("Source and Target languages are the same."), std::string::npos);
}

// UTF-8 labels under CodePage=1252: converted when every label fits, otherwise written only as
// --utf8-labels says.
TEST_F(CliTest, Utf8LabelsAreWrittenAsTheOptionSays) {
    // "Área" fits in 1252 (0xC1), "Ősz" does not; the element's labels are out of order, so
    // that the sort has work.
    const auto doc = [](const std::string& label) {
        return typ_header() + polygon({"Type=0x01", "String1=0x08,X", "String2=0x04," + label});
    };
    dir.write("fits.txt", doc("Área"));
    dir.write("mixed.txt", doc("Área") + polygon({"Type=0x02", "String1=0x04,Ősz"}));
    struct Case {
        const char* file;
        QStringList options;
        int status;
        std::vector<std::string> labels; // what the written file holds ("" none written)
    };
    // clang-format off
    const Case cases[] = {
        {"fits.txt", {}, 0, {"String1=0x04,\xC1rea", "CodePage=1252"}},
        {"mixed.txt", {}, 1, {}},
        {"mixed.txt", {"--utf8-labels", "convert"}, 0, {"String1=0x04,\xC1rea", "String1=0x04,Ősz"}},
        {"mixed.txt", {"--utf8-labels", "declare"}, 0, {"String1=0x04,Área", "CodePage=65001"}},
        {"mixed.txt", {"--utf8-labels", "keep"}, 0, {"String1=0x04,Área", "CodePage=1252"}},
        {"mixed.txt", {"--utf8-labels", "maybe"}, 2, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::filesystem::remove(dir.file("out.txt"));
        const Result r = cli(QStringList{"strings", c.file, "sort", "-o", "out.txt"} + c.options);
        EXPECT_EQ(r.status, c.status) << c.file << r.err;
        const std::string out = TempDir::read(dir.file("out.txt"));
        EXPECT_EQ(out.empty(), c.labels.empty()) << c.file;
        for (const std::string& label : c.labels)
            EXPECT_NE(out.find(label), std::string::npos) << label << " in " << out;
        if (c.status == 1) {
            EXPECT_NE(r.err.find("--utf8-labels"), std::string::npos) << r.err;
        }
    }
}

TEST_F(CliTest, AListExportedAndAppliedGivesTheTranslatedDocument) {
    dir.write("doc.txt", kDoc);
    ASSERT_EQ(cli({"translate", "doc.txt", "--to", "de", "--service", "webpage", "--address",
                   page(), "-o", "de.txt"})
                  .status,
              0);
    const std::string translated = TempDir::read(dir.file("de.txt"));
    // The list's name is made from the document's and the languages'.
    ASSERT_EQ(cli({"list", "export", "de.txt", "--to", "de"}).status, 0);
    const std::string list = TempDir::read(dir.file("de_En-Ge.lst"));
    EXPECT_NE(list.find("Lake#See\r\n"), std::string::npos) << list;
    const Result applied = cli({"list", "apply", "doc.txt", "de_En-Ge.lst", "-o", "back.txt"});
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(TempDir::read(dir.file("back.txt")), translated);
    // Applied to the document it was exported from, the list changes nothing: not a second label
    // of the target language, nor one after an empty first.
    const std::string twice =
        typ_header() +
        polygon({"Type=0x01", "String1=0x04,Theatre", "String2=0x02,Theater",
                 "String3=0x02,Schauspielhaus"}) +
        "\r\n" +
        polygon({"Type=0x02", "String1=0x04,Shop", "String2=0x02,", "String3=0x02,Laden"}) + "\r\n";
    dir.write("twice.txt", twice);
    ASSERT_EQ(cli({"list", "export", "twice.txt", "--to", "de", "-o", "twice.lst"}).status, 0);
    ASSERT_EQ(cli({"list", "apply", "twice.txt", "twice.lst", "-o", "same.txt"}).status, 0);
    EXPECT_EQ(TempDir::read(dir.file("same.txt")), twice);

    // Rows that do not fit the document's elements are refused, and nothing is written.
    const std::string extra = kDoc + polygon({"Type=0x09", "String1=0x04,Bay"});
    dir.write("more.txt", extra);
    dir.write("other.lst", std::string(list).replace(list.find("Lake#"), 5, "Loch#"));
    for (const char* lst : {"de_En-Ge.lst", "other.lst"}) {
        const Result r =
            cli({"list", "apply", lst == std::string("other.lst") ? "doc.txt" : "more.txt", lst});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("Nothing was written."), std::string::npos) << r.err;
    }
    EXPECT_EQ(TempDir::read(dir.file("more.txt")), extra);
    EXPECT_EQ(TempDir::read(dir.file("doc.txt")), kDoc);
}

// Which languages a list is applied under: the list's, the ones in use when it names none,
// and --from and --to in place of names no table knows.
TEST_F(CliTest, ListApplySaysWhichLanguagesItUses) {
    dir.write("doc.txt", kDoc);
    const std::string rows =
        crlf({"[polygons]", "Lake#Lago", "Forest#Bosque", "Road#Camino", "[lines]", "River#Rio"});
    struct Case {
        std::string lang; // the list's [lang] line, if any
        QStringList options;
        int status;
        std::string err, label; // said on standard error; a label line the output holds
    };
    const std::string unknown = "The list's languages Klingon, Vulcan are not known: ";
    const Case cases[] = {
        {"[lang]Klingon,Vulcan", {}, 1, unknown, ""},
        {"[lang]Klingon,Vulcan",
         {"--to", "es"},
         1,
         "The list was not applied: give --from and --to",
         ""},
        {"[lang]Klingon,Vulcan", {"--from", "en", "--to", "es"}, 0, unknown, "0x08,Lago"},
        {"[lang]English ,Vulcan", {}, 1, "The list's language Vulcan is not known: ", ""},
        {"[lang]English ,Vulcan", {"--to", "es"}, 0, "", "0x08,Lago"},
        {"",
         {"--to", "es"},
         0,
         "The list names no languages: its rows are applied from English to Spanish, the "
         "languages in use.",
         "0x08,Lago"},
        {"[lang]English ,Spanish", {"--to", "de"}, 0, "", "0x08,Lago"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.file("out.txt"));
        dir.write("l.lst", (c.lang.empty() ? "" : c.lang + "\r\n") + rows);
        const Result r =
            cli(QStringList{"list", "apply", "doc.txt", "l.lst", "-o", "out.txt"} + c.options);
        const std::string what = c.lang + " " + c.options.join(' ').toStdString() + "\n" + r.err;
        EXPECT_EQ(r.status, c.status) << what;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << what;
        EXPECT_EQ(std::filesystem::exists(dir.file("out.txt")), c.status == 0) << what;
        EXPECT_NE(TempDir::read(dir.file("out.txt")).find(c.label), std::string::npos) << what;
    }
    EXPECT_EQ(TempDir::read(dir.file("doc.txt")), kDoc);
}

// Whenever a command that takes --output ends with status 0, the file is there: the document
// (changed or not) or the list.
// The legend: one page per language, the elements by kind in the file's order with their
// pictures, the source label marked where the language has none.
TEST_F(CliTest, LegendWritesOnePageWithPicturesPerLanguage) {
    const std::string file = dir.write(
        "style.txt", typ_header() +
                         polygon({"Type=0x01", "String1=0x04,Lake & pond", "String2=0x02,See",
                                  "Xpm=\"0 0 1 0\"", "\"1 c #B4D2F0\""}) +
                         polygon({"Type=0x02", "String1=0x04,Forest", "Xpm=\"9 9 1 1\""}) +
                         typ_element("[_point]", {"Type=0x2b", "String1=0x02,Nur <Deutsch>"}));
    const Result german = cli({"legend", "style.txt", "--lang", "de", "-o", "legend.html"});
    EXPECT_EQ(german.status, 0) << german.err;
    const std::string html = TempDir::read(dir.file("legend.html"));
    const std::size_t see = html.find("<td>See</td>");
    const std::size_t forest = html.find("Forest <span class=\"language\">(English)");
    const std::size_t points = html.find("<h2>Points</h2>");
    EXPECT_TRUE(see < forest && forest < points && points != std::string::npos) << html;
    EXPECT_NE(html.find("<td>Nur &lt;Deutsch&gt;</td>"), std::string::npos);
    EXPECT_EQ(html.find("<h2>Lines</h2>"), std::string::npos); // no lines: no heading
    // The lake's swatch is an image; the broken forest picture is none.
    std::size_t images = 0;
    for (std::size_t at = html.find("data:image/png;base64,iVBORw0KGgo"); at != std::string::npos;
         at = html.find("data:image/png;base64,iVBORw0KGgo", at + 1))
        ++images;
    EXPECT_EQ(images, 1u);

    // To standard output without -o; English labels with the French page's fallback marks.
    const Result french = cli({"legend", file.c_str(), "--lang", "French"});
    EXPECT_EQ(french.status, 0) << french.err;
    EXPECT_NE(french.out.find("Lake &amp; pond <span class=\"language\">(English)"),
              std::string::npos);
    EXPECT_NE(french.out.find("Nur &lt;Deutsch&gt; <span class=\"language\">(German)"),
              std::string::npos)
        << "no label in French or English: the one there is, marked";
    EXPECT_EQ(cli({"legend", "style.txt"}).status, 2);
    EXPECT_EQ(cli({"legend", "style.txt", "--lang", "xx"}).status, 1);
    EXPECT_EQ(cli({"legend", "missing.txt", "--lang", "de"}).status, 1);
}

TEST_F(CliTest, EveryCommandWritesItsOutputWhenItSucceeds) {
    dir.write("doc.txt", kDoc);
    dir.write("all.lst", crlf({"[lang]English ,German ", "[polygons]", "Lake#See", "Forest#Wald",
                               "Road#Strasse", "[lines]", "River#Fluss"}));
    const QStringList webpage{"--service", "webpage", "--address", page()};
    struct Case {
        QStringList args;
        int status;
        std::string holds; // what the output holds
    };
    const Case cases[] = {
        {QStringList{"translate", "doc.txt", "--to", "de"} + webpage, 0, "String2=0x02,See"},
        {QStringList{"translate", "doc.txt", "--to", "de", "--kinds", "points"} + webpage, 0,
         "String1=0x04,Lake"}, // nothing to translate
        {{"strings", "doc.txt", "sort"}, 0, "Strase"},
        {{"strings", "doc.txt", "move-zero"}, 0, "String1=0x04,Lake"}, // nothing to do
        {{"strings", "doc.txt", "delete-empty"}, 0, "String1=0x04,Forest"},
        {{"strings", "doc.txt", "sort", "--dry-run"}, 2, ""}, // a dry run writes nothing
        {{"list", "export", "doc.txt", "--to", "de"}, 0, "Road#?Strase"},
        {{"list", "apply", "doc.txt", "all.lst"}, 0, "String2=0x02,Wald"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.file("out"));
        const Result r = cli(c.args + QStringList{"-o", "out"});
        const std::string what = c.args.join(' ').toStdString() + "\n" + r.err;
        EXPECT_EQ(r.status, c.status) << what;
        EXPECT_EQ(std::filesystem::exists(dir.file("out")), c.status == 0) << what;
        EXPECT_NE(TempDir::read(dir.file("out")).find(c.holds), std::string::npos) << what;
    }
    EXPECT_EQ(TempDir::read(dir.file("doc.txt")), kDoc);
}

// Generated documents in every code page a target language has, translated through a list and
// saved: the saved bytes are those the program wrote before its core was reshaped (FNV-1a of
// each file, taken then). A change in how a save writes shows here first.
TEST_F(CliTest, SavedBytesOfGeneratedDocumentsStayAsTheyWere) {
    struct Case {
        int codepage;
        const char* language;
        bool with_german;
        unsigned seed;
        std::uint64_t hash;
    };
    // clang-format off
    const Case cases[] = {
        {1252, "de", true, 1u, 0x7e91f9defa03b4dbull},
        {1252, "es", false, 2u, 0x8cd931a9a2e956b2ull},
        {1250, "cs", true, 3u, 0x5209a31f52557a29ull},
        {1251, "ru", false, 4u, 0xdb21380f63161d38ull},
        {1253, "el", true, 5u, 0x56a8787cd8a477f8ull},
        {1254, "tr", false, 6u, 0xf9a0cd32e86e9916ull},
        {1255, "he", true, 7u, 0x34f1e10eaadc8f9dull},
        {1256, "ar", false, 8u, 0xcae1727b08fff373ull},
        {1257, "lt", true, 9u, 0x1b09171b7820c17cull},
        {874, "th", false, 10u, 0x829a2b9a8ee5af20ull},
        {932, "ja", true, 11u, 0x5cbb09dbcc299cebull},
        {936, "zh", false, 12u, 0x3fc6954a15623899ull},
        {65001, "pl", true, 13u, 0xb4a06e835201ab49ull},
    };
    // clang-format on
    const auto fnv1a = [](const std::string& bytes) {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
        return h;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.codepage) + " " + c.language);
        std::string doc = bench::generate_typ({12, 4, c.with_german, c.seed});
        doc = replace_all(doc, "CodePage=1252", "CodePage=" + std::to_string(c.codepage));
        dir.write("doc.txt", doc);
        ASSERT_EQ(cli({"list", "export", "doc.txt", "--to", c.language, "-o", "l.lst"}).status, 0);
        // Two rows in three get a target text with bytes above 127.
        const Strings lines = cells(TempDir::read(dir.file("l.lst")), '\n');
        std::string list;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string line = lines[i];
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::size_t hash = line.find('#');
            if (hash != std::string::npos && !line.starts_with("[") && i % 3 != 0)
                line = line.substr(0, hash + 1) + "T\xC0\xE9 " + line.substr(0, hash) + " " +
                       std::to_string(i);
            list += line + (i + 1 < lines.size() ? "\r\n" : "");
        }
        dir.write("l.lst", list);
        ASSERT_EQ(cli({"list", "apply", "doc.txt", "l.lst", "-o", "out.txt"}).status, 0);
        const std::string out = TempDir::read(dir.file("out.txt"));
        EXPECT_EQ(fnv1a(out), c.hash) << "the saved file is " << dir.write("saved.txt", out);
    }
}

} // namespace
} // namespace lex

namespace lex {
namespace {

TEST_F(CliTest, CheckExitsByWhatItFindsAndListsFindingsAsJson) {
    const std::string faulty =
        typ_header() + polygon({"Type=0x01", "String1=0x04,Route 66", "String2=0x08,Ruta 67"}) +
        polygon({"Type=0x02", "String1=0x04,[Motorway]", "String2=0x08,Autopista"}) +
        polygon({"Type=0x03", "String1=0x04,Lake", "String2=0x08,Lago"}) +
        typ_element("[_point]", {"Type=0x04", "String1=0x04,lake", "String2=0x08,Laguna"});
    const std::string clean =
        typ_header() + polygon({"Type=0x01", "String1=0x04,Route 66", "String2=0x08,Ruta 66"}) +
        polygon({"Type=0x02", "String1=0x04,Lake", "String2=0x08,Lago"});
    dir.write("faulty.txt", faulty);
    dir.write("clean.txt", clean);
    const CommandCase cases[] = {
        {{"check", "clean.txt", "--to", "es"}, 0, "", "No findings."},
        {{"check", "faulty.txt", "--to", "es"},
         1,
         "polygons 1: numbers: \"Route 66\" -> \"Ruta 67\": the source has 66, the target 67\n",
         "4 findings: brackets 1, inconsistent 2, numbers 1."},
        {{"check", "faulty.txt", "--to", "es", "--only", "brackets"},
         1,
         "polygons 2: brackets: \"[Motorway]\" -> \"Autopista\"",
         "1 finding: brackets 1."},
        {{"check", "faulty.txt", "--to", "es", "--only", "blanks,unchanged"},
         0,
         "",
         "No findings."},
        {{"check", "faulty.txt", "--to", "es", "--only", "numbers", "--json"},
         1,
         R"("findings":[{"check":"numbers","kind":"polygons","message":"the source has 66, )"
         R"(the target 67","row":1,"severity":"warning","source":"Route 66","target":"Ruta 67"}])",
         ""},
        {{"check", "faulty.txt", "--to", "es", "--only", "spelling"},
         2,
         "",
         "No such check: spelling"},
        {{"check", "faulty.txt"}, 2, "", "--to is needed"},
        {{"check", "faulty.txt", "--to", "es", "--max-ratio", "x"}, 2, "", "--max-ratio takes"},
        {{"check", "none.txt", "--to", "es"}, 1, "", "File does not exist."},
    };
    expect_results(cases);
    EXPECT_EQ(TempDir::read(dir.file("faulty.txt")), faulty);
}

// A save that would write a byte the target's code page has no character for (0x83 in 1250,
// Czech) is refused unless --force says to write it.
TEST_F(CliTest, RowsTheirCodePageCannotHoldAreWrittenOnlyWithForce) {
    dir.write("doc.txt", kDoc);
    ASSERT_EQ(cli({"list", "export", "doc.txt", "--to", "cs", "-o", "cs.lst"}).status, 0);
    std::string list = TempDir::read(dir.file("cs.lst"));
    ASSERT_NE(list.find("Lake#"), std::string::npos) << list;
    list.replace(list.find("Lake#"), 5, "Lake#Jezero\x83");
    dir.write("cs.lst", list);

    const Result refused = cli({"list", "apply", "doc.txt", "cs.lst"});
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_NE(refused.err.find("polygons 1 (\"Jezero\xEF\xBF\xBD\": byte 0x83 is no character of "
                               "code page 1250)"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(TempDir::read(dir.file("doc.txt")), kDoc);

    const Result forced = cli({"list", "apply", "doc.txt", "cs.lst", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(TempDir::read(dir.file("doc.txt")).find("=0x12,Jezero\x83\r\n"), std::string::npos);
}

} // namespace
} // namespace lex
