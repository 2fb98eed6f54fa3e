// The translation services: the engine's text rules, the language codes, the run with a service
// that answers label by label, and each web service against a local server.

#include "document/text.h"
#include "support/fixtures.h"
#include "support/http_server.h"
#include "translate/run.h"
#include "translate/services.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace lex {
namespace {

using namespace lex::test;

TEST(EngineText, BlankLinesKeepLabelsApartAndMarksAreStripped) {
    EXPECT_EQ(join_for_engine({"Lake", "River\r\nbank", "Hill"}), "Lake\n\nRiver  bank\n\nHill\n");
    // Extra blank lines, CR LF and blanks on an empty line still part two labels; a single line
    // break inside one answer becomes a blank.
    EXPECT_EQ(split_engine_output("Lago\r\n\r\nOrilla\ndel r\xC3\xADo\n \n\n\nColina\n\n"),
              (Strings{"Lago", "Orilla del r\xC3\xADo", "Colina"}));
    EXPECT_EQ(split_engine_output("\n"), Strings{});

    struct Case {
        const char *source, *answer, *stripped;
        bool marked;
    };
    // clang-format off
    const Case cases[] = {
        {"Xyzzy foo", "*Xyzzy *foo", "Xyzzy foo", true},
        {"<b>x", "<*b>*x", "<b>x", true},                       // a mark after punctuation
        {"Gas station, closed", "#Canal gasista, cerr\xC3\xB3", "Canal gasista, cerr\xC3\xB3", true},
        {"home", "@Casa", "Casa", true},
        {"#1 Street", "#1 Calle", "#1 Calle", false},           // the label's own characters
        {"5* Hotel", "5* Hotel", "5* Hotel", false},
        {"#1 Street, high", "#1 #Calle alta", "#1 #Calle alta", true}, // more than the label has
        {"Lake", "Lago *", "Lago *", false},                    // no word after it: no mark
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string text = c.answer;
        EXPECT_EQ(strip_engine_marks(c.source, text), c.marked) << c.answer;
        EXPECT_EQ(text, c.stripped);
    }

    EXPECT_EQ(engine_pairs("  cat-eng\n  eng-cat\n  eng-cat_valencia\n  eng-spa\nError: x\n\n"),
              (Strings{"cat-eng", "eng-cat", "eng-spa"}));
}

// The shortest chain over the engine's directions, two-letter mode names read as three-letter
// codes; what the engine can serve from a language when it cannot serve the one asked for.
TEST(EngineChain, ShortestChainThroughTheInstalledPairs) {
    const auto directions =
        engine_directions({"eng-spa", "spa-eng", "es-fr", "fr-es", "eco-es-fr", "spa-ita", "es-pt",
                           "eng-cat", "cat-ita", "ita-spa", "en-gl"});
    auto chain = [&](const char* from, const char* to, std::size_t most = 3) {
        std::string out;
        for (const EngineStep& s : engine_chain(directions, from, to, most))
            out += (out.empty() ? "" : " ") + s.mode;
        return out;
    };
    const struct {
        const char* from;
        const char* to;
        const char* modes;
    } cases[] = {
        {"eng", "spa", "eng-spa"},         // direct
        {"eng", "glg", "en-gl"},           // direct, named in two letters
        {"eng", "fra", "eng-spa es-fr"},   // through Spanish
        {"eng", "ita", "eng-spa spa-ita"}, // the first of two chains of one length
        {"fra", "eng", "fr-es spa-eng"},
        {"fra", "por", "fr-es es-pt"},
        {"por", "eng", ""}, // the pair goes one way only
        {"eng", "deu", ""},
        {"eng", "eng", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(chain(c.from, c.to), c.modes) << c.from << c.to;
    EXPECT_EQ(chain("fra", "ita", 1), ""); // longer than allowed
    EXPECT_EQ(chain_caption(engine_chain(directions, "eng", "fra")),
              "English \xE2\x86\x92 Spanish \xE2\x86\x92 French");
    EXPECT_EQ(chain_caption(engine_chain(directions, "eng", "cat")),
              "English \xE2\x86\x92 Catalan");
    EXPECT_EQ(engine_targets(directions, "eng"),
              (Strings{"Spanish", "French", "Italian", "Portuguese"}));
    EXPECT_EQ(offline_targets_message("eng", engine_targets(directions, "eng")),
              "Offline, English can be translated into Spanish, French, Italian, Portuguese; "
              "choose one, or set a service with Tools \xE2\x86\x92 Translation Service");
}

TEST(ServiceChoice, LanguageCodesAndTheServiceInUse) {
    State st = english_to_german();
    st.kept.custom_web_code = "ko";
    using K = ServiceKind;
    struct Case {
        K kind;
        const char* key;
        const char *source, *target;
    };
    // Regional variants where DeepL wants them; the Apertium and ISO names where they differ
    // from the page's; the custom language only where a web code serves.
    // clang-format off
    const Case cases[] = {
        {K::kOfflineEngine, "nor", "nob", "nob"}, {K::kOfflineEngine, "cus", "", ""},
        {K::kLibreTranslate, "heb", "he", "he"},  {K::kLibreTranslate, "cus", "ko", "ko"},
        {K::kDeepL, "eng", "EN", "EN-GB"},        {K::kDeepL, "cus", "KO", "KO"},
        {K::kWebPage, "tha", "", ""}};
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(service_language_code(c.kind, c.key, false, st.kept.custom_web_code), c.source)
            << c.key;
        EXPECT_EQ(service_language_code(c.kind, c.key, true, st.kept.custom_web_code), c.target)
            << c.key;
    }
    EXPECT_EQ(default_address(K::kDeepL, " abc:fx "), "https://api-free.deepl.com");
    EXPECT_EQ(default_address(K::kDeepL, "abc"), "https://api.deepl.com");
    // Each service's row: its names, what it takes, and its batches.
    std::string rows;
    for (int k = 0; k < kServiceKinds; ++k) {
        const ServiceRow& row = service_row(K(k));
        rows += std::string(row.title) + "/" + row.settings_key + "/" +
                (service_has_address(row.kind) ? default_address(row.kind) : "-") + "/" +
                (service_has_key(row.kind) ? "key" : "") + "/" + std::to_string(row.batch) + ";";
    }
    EXPECT_EQ(rows, "Offline engine (Apertium)/offline/-//20000;"
                    "Apertium server (APy)/apy/http://localhost:2737//50;"
                    "LibreTranslate/libretranslate/http://localhost:5000/key/50;"
                    "DeepL API/deepl/https://api.deepl.com/key/50;Web page/webpage///0;");

    // Nothing chosen: the engine where it is installed; the environment's page always wins.
    ServiceSettings settings;
    EXPECT_EQ(service_in_use(st.kept.url_overridden, settings, true), K::kOfflineEngine);
    EXPECT_EQ(service_in_use(st.kept.url_overridden, settings, false), K::kWebPage);
    settings.chosen = true;
    settings.kind = K::kDeepL;
    EXPECT_EQ(service_in_use(st.kept.url_overridden, settings, true), K::kDeepL);
    st.kept.url_overridden = true;
    EXPECT_EQ(service_in_use(st.kept.url_overridden, settings, true), K::kWebPage);
}

// Answers label by label from a script "label=answer;..."; an answer "*x" comes back marked
// unknown, "!reason" fails the call, "^" presses STOP during it.
class LabelScript : public ScriptedTranslator {
public:
    using ScriptedTranslator::ScriptedTranslator;
    std::vector<Strings> batches;
    std::size_t labels_per_request() const override { return 2; }
    std::string language_code(const std::string& key, bool target,
                              const std::string& custom_web_code) const override {
        return service_language_code(ServiceKind::kOfflineEngine, key, target, custom_web_code);
    }
    LabelAnswers translate_labels(const TranslationRequest&,
                                  const std::vector<std::string>& labels) override {
        batches.push_back(labels);
        LabelAnswers a;
        for (const std::string& label : labels) {
            const std::string reply = canned[label];
            if (reply == "^") press_stop();
            if (reply == "^" || reply.starts_with("!")) return {{}, {}, reply.substr(1)};
            a.texts.push_back(reply.substr(reply.starts_with("*")));
            a.unknown.push_back(reply.starts_with("*"));
        }
        return a;
    }
};

TEST(LabelRun, EachAnswerBelongsToItsLabel) {
    struct Case {
        const char *what, *rows, *script, *sent, *after, *statuses;
        const char* message = "";
        int target = 5; // Spanish
    };
    // clang-format off
    const Case cases[] = {
        {"batches of the service's size; commas stay in the labels", "Lake|River, small|Forest|Hill|Park",
         "Lake= Lago ;River, small=R\xEDo, peque\xF1o;Forest=Bosque;Hill=Colina;Park=Parque",
         "Lake+River, small;Forest+Hill;Park", "Lago|R\xEDo, peque\xF1o|Bosque|Colina|Parque", "WWWWW"},
        {"unknown words and a ? in the answer make their rows suspect", "Lake|Xyzzy|Where",
         "Lake=Lago;Xyzzy=*Xyzzy;Where=Where?", "Lake+Xyzzy;Where", "Lago|?Xyzzy|Where?", "WRR"},
        {"blank sources and translated rows are not sent", "a|  |b=done|c", "a=A;c=C", "a+c",
         "A||done|C", "WWWW"},
        {"a failure is said once and leaves the run's rows suspect", "a|b|c=done|d|e|f",
         "a=A;b=B;d=!The engine broke.", "a+b;d+e", "A|B|done|?|?|?", "WWWRRR",
         "The engine broke."},
        {"an empty answer to a label is no translation: suspect, and said once", "a|b|c|d|e",
         "a=;b=B;c= ;d=*;e=E", "a+b;c+d;e", "?|B|?|?|E", "RWRRW",
         "The translation service returned nothing for 3 labels."},
        {"STOP during a request leaves that batch and the rest alone", "a|b|c|d|e",
         "a=A;b=B;c=^", "a+b;c+d", "A|B|||", "WWWWW"},
        {"a language the service has no code for is refused before anything is sent", "a", "a=A",
         "", "", "W", "Cannot find target language", 24},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State st = english_to_german();
        st.win.language_row[1] = c.target;
        FakeUi ui;
        LabelScript tr(&st.stop_requested);
        tr.script(c.script);
        fill_pane(st, kLines, c.rows);
        translate_pane(st, ui, tr, kLines, kNoPause);
        std::string sent;
        for (const Strings& batch : tr.batches) {
            if (!sent.empty()) sent += ";";
            for (std::size_t i = 0; i < batch.size(); ++i) sent += (i ? "+" : "") + batch[i];
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(st.language_pair, c.target == 5 ? "eng|spa" : "");
        EXPECT_EQ(texts(st, kLines), c.after);
        EXPECT_EQ(statuses(st, kLines), c.statuses);
        EXPECT_EQ(ui.messages, *c.message ? Strings{c.message} : Strings{});
        EXPECT_EQ(st.pane(kLines).check_errors_visible, contains(c.statuses, "R"));
        EXPECT_FALSE(st.win.running || st.stop_requested || st.win.busy);
    }
}

// The web services against a local server speaking their formats.
class ServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensure_core_application(); }
    State st = english_to_german();
    FakeUi ui;
    HttpServer server;
    WebOptions options{5000, 1u << 20, false};
    std::string from = "en", to = "es";

    LabelReply ask(LabelService& service, const Strings& labels) {
        return service.translate({from, to, labels}, StopToken(st.stop_requested));
    }
    static QJsonObject json(const QByteArray& body) {
        return QJsonDocument::fromJson(body).object();
    }
    static HttpReply json_reply(const QJsonObject& o) {
        return {200, "application/json", QJsonDocument(o).toJson()};
    }
    // A one-label answer "x" in the format of `kind`.
    static HttpReply server_answer(ServiceKind kind) {
        if (kind == ServiceKind::kDeepL)
            return json_reply({{"translations", QJsonArray{QJsonObject{{"text", "x"}}}}});
        if (kind == ServiceKind::kLibreTranslate)
            return json_reply({{"translatedText", QJsonArray{"x"}}});
        return json_reply({{"responseData", QJsonObject{{"translatedText", "x"}}}});
    }
};

TEST_F(ServiceTest, LibreTranslateSendsJsonAndReadsItsArray) {
    server.handler = [](const HttpRequest& req) { // {"translatedText": [...]} for {"q": [...]}
        QJsonArray out;
        for (const QJsonValue& q : json(req.body).value("q").toArray())
            out.append("es:" + q.toString());
        return json_reply({{"translatedText", out}});
    };
    auto service = make_libretranslate(server.base() + "/", " k3y ", options);
    const LabelReply reply = ask(*service, {"Lake", "AT&T \"Tower\"", "Caf\xC3\xA9"});
    EXPECT_EQ(reply.error, "");
    EXPECT_EQ(reply.texts, (Strings{"es:Lake", "es:AT&T \"Tower\"", "es:Caf\xC3\xA9"}));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method + " " + server.requests[0].target, "POST /translate");
    const QJsonObject body = json(server.requests[0].body);
    EXPECT_EQ(body.value("source").toString() + body.value("target").toString() +
                  body.value("format").toString() + body.value("api_key").toString(),
              "enestextk3y");
    // Without a key none is sent; through the run, 60 labels go as 50 and 10.
    ask(*make_libretranslate(server.base(), "", options), {"x"});
    EXPECT_FALSE(json(server.requests.back().body).contains("api_key"));
    auto tr = make_translator(ui, {ServiceKind::kLibreTranslate, server.base(), ""}, options);
    std::string rows;
    for (int i = 0; i < 60; ++i) rows += (i ? "|L" : "L") + std::to_string(i);
    fill_pane(st, kPoints, rows);
    st.win.language_row[1] = 5;
    server.requests.clear();
    translate_pane(st, ui, *tr, kPoints, kNoPause);
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(json(server.requests[0].body).value("q").toArray().size(), 50);
    EXPECT_EQ(st.rows(kPoints)[59].text, "es:L59");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ServiceTest, EmptyTextsFromLibreTranslateLeaveTheRowsSuspect) {
    server.handler = [](const HttpRequest& req) { // "" for every label
        QJsonArray out;
        for (int i = 0; i < json(req.body).value("q").toArray().size(); ++i) out.append("");
        return json_reply({{"translatedText", out}});
    };
    auto tr = make_translator(ui, {ServiceKind::kLibreTranslate, server.base(), ""}, options);
    fill_pane(st, kPoints, "Lake|Forest|Road");
    st.win.language_row[1] = 5;
    translate_pane(st, ui, *tr, kPoints, kNoPause);
    EXPECT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(texts(st, kPoints) + statuses(st, kPoints), "?|?|?RRR");
    EXPECT_EQ(ui.messages, Strings{"The translation service returned nothing for 3 labels."});
    EXPECT_TRUE(st.pane(kPoints).check_errors_visible);
}

TEST_F(ServiceTest, DeepLSendsRepeatedTextsWithItsKey) {
    from = "DE";
    to = "EN-GB";
    server.handler = [](const HttpRequest& req) {
        QJsonArray out;
        for (const auto& [key, value] :
             QUrlQuery(QString::fromUtf8(req.body)).queryItems(QUrl::FullyDecoded))
            if (key == "text") out.append(QJsonObject{{"text", "en:" + value}});
        return json_reply({{"translations", out}});
    };
    const Strings labels{"See", "a+b & c=d",
                         "Stra\xC3\x9F"
                         "e"};
    const LabelReply reply = ask(*make_deepl(server.base(), "abc:fx\n", options), labels);
    EXPECT_EQ(reply.error, "");
    EXPECT_EQ(reply.texts, (Strings{"en:See", "en:a+b & c=d",
                                    "en:Stra\xC3\x9F"
                                    "e"}));
    const HttpRequest& req = server.requests.at(0);
    EXPECT_EQ(req.method + " " + req.target + " " + req.authorization,
              "POST /v2/translate DeepL-Auth-Key abc:fx");
    EXPECT_TRUE(req.content_type.startsWith("application/x-www-form-urlencoded"));
    const QUrlQuery form(QString::fromUtf8(req.body));
    EXPECT_EQ(form.queryItemValue("source_lang") + form.queryItemValue("target_lang"), "DEEN-GB");
    // A key is needed: without one nothing is sent.
    EXPECT_EQ(ask(*make_deepl(server.base(), "", options), {"x"}).error,
              "The DeepL API needs a key: enter it under Tools, Translation Service.");
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(ServiceTest, ApertiumServerJoinsLabelsByBlankLinesAndNamesMissingPairs) {
    from = "eng";
    to = "spa";
    server.handler = [](const HttpRequest& req) {
        if (req.path() == "/listPairs")
            return HttpReply{200, "application/json", R"({"responseData": [
                {"sourceLanguage": "eng", "targetLanguage": "spa"},
                {"sourceLanguage": "eng", "targetLanguage": "cat_valencia"},
                {"sourceLanguage": "eng", "targetLanguage": "cat"}], "responseStatus": 200})"};
        if (req.query("langpair") != "eng|spa")
            return HttpReply{400, "application/json", R"({"status": "error", "code": 400,
                "message": "Bad Request", "explanation": "That pair is not installed"})"};
        // Every label but "River bank" comes back; a q of that one label alone answers it.
        const std::string q = req.query("q");
        std::string answer = replace_all(q, "River bank", q == "River bank\n" ? "Orilla" : "");
        answer = replace_all(answer, "Xyzzy", "*Xyzzy");
        return json_reply(
            {{"responseData", QJsonObject{{"translatedText", QString::fromStdString(answer)}}},
             {"responseStatus", 200}});
    };
    auto service = make_apertium_server(server.base(), options);
    LabelReply reply = ask(*service, {"Lake #1", "Xyzzy + 50%"});
    EXPECT_EQ(reply.error, "");
    EXPECT_EQ(reply.texts, (Strings{"Lake #1", "Xyzzy + 50%"}));
    EXPECT_EQ(reply.unknown, (std::vector<bool>{false, true}));
    const HttpRequest& req = server.requests.at(0);
    EXPECT_EQ(req.method + " " + req.path(), "GET /translate");
    EXPECT_EQ(req.query("q"), "Lake #1\n\nXyzzy + 50%\n");
    EXPECT_EQ(req.query("markUnknown") + req.query("format") + req.query("langpair"),
              "yestxteng|spa");
    // An answer that does not split into as many labels sends each label alone.
    server.requests.clear();
    reply = ask(*service, {"Lake", "River bank", "Hill"});
    EXPECT_EQ(reply.texts, (Strings{"Lake", "Orilla", "Hill"}));
    EXPECT_EQ(server.requests.size(), 4u);
    to = "deu";
    EXPECT_EQ(ask(*service, {"Lake"}).error,
              "The Apertium server at " + server.base() +
                  " has no English \xE2\x86\x92 German pair. Installed: eng-spa, eng-cat.");
}

// A request that carries a key follows a redirect only to its own scheme, host and port, and
// never as a GET; requests without a key follow redirects elsewhere as before.
TEST_F(ServiceTest, KeysFollowRedirectsOnlyToTheirOwnService) {
    HttpServer other;
    other.handler = [](const HttpRequest&) {
        return HttpReply{200, "application/json", R"({"translations": [{"text": "x"}],
            "translatedText": ["x"], "responseData": {"translatedText": "x"}})"};
    };
    const QByteArray elsewhere = QByteArray::fromStdString(other.base());
    using K = ServiceKind;
    const struct {
        K kind;
        std::string key;
        int status;
        QByteArray to; // where the redirect points; "/..." stays on the service
        bool followed;
        std::string error; // what the run says (after the service's name and address)
    } cases[] = {
        {K::kDeepL, "k3y", 307, elsewhere + "/v2/translate", false,
         " sent the request on to 127.0.0.1:" + std::to_string(other.port()) +
             ", another host, which does not get the key. Nothing was sent there."},
        {K::kDeepL, "k3y", 302, elsewhere + "/v2/translate", false, "another host"},
        {K::kDeepL, "k3y", 308, "http://localhost:" + QByteArray::number(other.port()) + "/v2",
         false, "sent the request on to localhost:"},
        {K::kLibreTranslate, "k3y", 307, elsewhere + "/translate", false, "another host"},
        {K::kDeepL, "k3y", 302, "/v2/translate?again", false,
         " sent the request on as a GET, which does not get the key. Nothing was sent there."},
        {K::kDeepL, "k3y", 307, "/v2/translate?again", true, ""},
        {K::kLibreTranslate, "", 307, elsewhere + "/translate", true, ""},
        {K::kApertiumServer, "", 302, elsewhere + "/translate", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to.toStdString());
        server.requests.clear();
        other.requests.clear();
        server.handler = [&c, this](const HttpRequest& req) {
            if (req.target.endsWith("?again")) return server_answer(c.kind);
            HttpReply moved{c.status, "text/html", "moved"};
            moved.headers = "Location: " + c.to + "\r\n";
            return moved;
        };
        auto tr = make_translator(ui, {c.kind, server.base(), c.key}, options);
        st.language_pair = "eng|spa";
        const LabelAnswers a = tr->translate_labels(translation_request(st), {"Lake"});
        if (c.followed) {
            EXPECT_EQ(a.error, "");
            EXPECT_EQ(a.texts, Strings{"x"});
            if (c.to.startsWith("/")) {
                ASSERT_EQ(server.requests.size(), 2u);
                EXPECT_EQ(server.requests[1].method + server.requests[1].authorization,
                          "POSTDeepL-Auth-Key k3y");
            } else {
                EXPECT_EQ(other.requests.size(), 1u);
            }
            continue;
        }
        EXPECT_TRUE(a.texts.empty());
        EXPECT_TRUE(
            a.error.starts_with(std::string(service_title(c.kind)) + " at " + server.base()))
            << a.error;
        EXPECT_TRUE(contains(a.error, c.error)) << a.error;
        EXPECT_TRUE(other.requests.empty());
        EXPECT_EQ(server.requests.size(), 1u);
    }
    // A loop of redirects ends.
    server.handler = [](const HttpRequest&) {
        HttpReply moved{307, "text/html", "moved"};
        moved.headers = "Location: /v2/translate\r\n";
        return moved;
    };
    const std::string looped = ask(*make_deepl(server.base(), "k3y", options), {"x"}).error;
    EXPECT_EQ(looped, "DeepL API at " + server.base() +
                          " does not answer: it sends the request "
                          "on and on.");
}

// What a server says reaches the person as plain text: control characters as escapes, cut to a
// sensible length. A key goes over plain http to this computer only, and an address is named
// without its user name and password.
TEST_F(ServiceTest, ServerTextsArePlainAndKeysStayOffPlainHttp) {
    const std::string lt =
        "LibreTranslate at " + server.base() + " refused the request (HTTP 400): ";
    const struct {
        QByteArray reason;
        std::string shown;
    } cases[] = {
        {R"(\u001b]0;PWNED-TITLE\u0007\u001b[2J\u001b[31m <a href='x'>y</a>)",
         R"(\x1b]0;PWNED-TITLE\x07\x1b[2J\x1b[31m <a href='x'>y</a>.)"},
        {R"(\u009b31m \u202egnp.exe)", R"(\u009b31m \u202egnp.exe.)"},
        {QByteArray(400, 'a'), std::string(300, 'a') + "\xE2\x80\xA6."},
    };
    for (const auto& c : cases) {
        server.handler = [&c](const HttpRequest&) {
            return HttpReply{400, "application/json", R"({"error": ")" + c.reason + "\"}"};
        };
        EXPECT_EQ(ask(*make_libretranslate(server.base(), "", options), {"x"}).error, lt + c.shown);
    }
    // The page a proxy answers with, in bytes that are no UTF-8.
    server.handler = [](const HttpRequest&) {
        return HttpReply{502, "text/html",
                         "<b>\x1b[2J\x9b"
                         "31m</b>"};
    };
    EXPECT_EQ(ask(*make_libretranslate(server.base(), "", options), {"x"}).error,
              "LibreTranslate at " + server.base() +
                  " refused the request (HTTP 502): <b>\\x1b[2J\xEF\xBF\xBD"
                  "31m</b>.");

    // Keys over http only to 127.0.0.0/8, ::1 and localhost; nothing is sent elsewhere.
    for (const std::string address : {"http://192.0.2.7:5000", "http://lt.example"}) {
        const std::string error = ask(*make_libretranslate(address, "k3y", options), {"x"}).error;
        const std::string host = QUrl(QString::fromStdString(address)).host().toStdString();
        EXPECT_EQ(error, "LibreTranslate: the key is not sent to " + host +
                             " over plain http; use an https:// address (http:// is for this "
                             "computer only).");
        EXPECT_TRUE(ask(*make_deepl(address, "k3y", options), {"x"})
                        .error.starts_with("DeepL API: the key is not sent to " + host));
    }
    const std::string port = std::to_string(server.port());
    server.handler = [](const HttpRequest&) {
        return HttpReply{200, "application/json", R"({"translatedText": ["x"]})"};
    };
    for (const std::string host : {"127.0.0.1", "LOCALHOST", "127.1.2.3"}) {
        const std::string error =
            ask(*make_libretranslate("http://" + host + ":" + port, "k3y", options), {"x"}).error;
        EXPECT_TRUE(error.empty() || (host == "127.1.2.3" && !contains(error, "the key"))) << error;
    }
    options.timeout_ms = 300; // without a key, any address is asked
    EXPECT_FALSE(contains(
        ask(*make_libretranslate("http://192.0.2.7:5000", "", options), {"x"}).error, "the key"));

    // A user name and password in the address are left out of what is said.
    server.close();
    const std::string gone =
        ask(*make_deepl("http://user:secret@127.0.0.1:" + port + "/", "k3y", options), {"x"}).error;
    EXPECT_TRUE(gone.starts_with("DeepL API at http://127.0.0.1:" + port + " does not answer: "))
        << gone;
    EXPECT_EQ(gone.find("secret"), std::string::npos) << gone;
    EXPECT_EQ(ask(*make_apertium_server("ftp://user:secret@host", options), {"x"}).error,
              "Apertium server (APy): \"ftp://host\" is not a web address (http://... or "
              "https://...).");
}

// Each service's failures end in one message with its reason, within the time-out.
TEST_F(ServiceTest, FailuresComeBackWithTheServicesReason) {
    options.timeout_ms = 300;
    const std::string lt = "LibreTranslate at " + server.base(),
                      dl = "DeepL API at " + server.base();
    const std::string refused = " refused the request (HTTP ";
    const std::string unread = " sent an answer that cannot be read.";
    using K = ServiceKind;
    const struct {
        K kind;
        HttpReply reply;
        std::string error;
    } cases[] = {
        {K::kLibreTranslate,
         {403, "", R"({"error": "Invalid API key"})"},
         lt + refused + "403): Invalid API key."},
        {K::kLibreTranslate,
         {500, "", "<html>Bad gateway</html>"},
         lt + refused + "500): <html>Bad gateway</html>."},
        {K::kLibreTranslate, {200, "", R"({"translatedText": ["one", "two"]})"}, lt + unread},
        {K::kLibreTranslate, {200, "", "not json"}, lt + unread},
        {K::kLibreTranslate,
         {200, "", "{}", 3000},
         lt + " does not answer: no answer within 0.3 seconds."},
        {K::kDeepL, {456, "", "{}"}, dl + refused + "456): the quota is used up."},
        {K::kDeepL,
         {403, "", R"({"message": "Wrong endpoint"})"},
         dl + refused + "403): the key was refused (Wrong endpoint)."},
        {K::kDeepL, {200, "", R"({"translations": [{"text": 5}]})"}, dl + unread},
        {K::kApertiumServer,
         {200, "",
          R"({"responseData": null, "responseStatus": 500, "responseDetails": "Crashed"})"},
         "Apertium server (APy) at " + server.base() + refused + "500): Crashed."},
    };
    for (const auto& c : cases) {
        server.handler = [&c](const HttpRequest&) {
            HttpReply r = c.reply;
            r.content_type = "application/json";
            return r;
        };
        auto tr = make_translator(ui, {c.kind, server.base(), "key"}, options);
        st.language_pair = "eng|spa";
        QElapsedTimer clock;
        clock.start();
        const LabelAnswers a = tr->translate_labels(translation_request(st), {"Lake"});
        EXPECT_EQ(a.error, c.error);
        EXPECT_TRUE(a.texts.empty());
        EXPECT_LT(clock.elapsed(), 2000);
    }
    // A small answer that unpacks to more than the cap is stopped early and said as such.
    HttpReply bomb{200, "application/json", qCompress(QByteArray(40 << 20, ' ')).mid(4)};
    bomb.headers = "Content-Encoding: deflate\r\n";
    server.handler = [&bomb](const HttpRequest&) { return bomb; };
    options.timeout_ms = 5000;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ask(*make_libretranslate(server.base(), "", options), {"x"}).error,
              lt + " does not answer: the answer is too large.");
    EXPECT_LT(clock.elapsed(), 2000);
    // A server that is gone, and an address that is no web address, are said as such.
    const std::string base = server.base();
    server.close();
    const std::string gone = ask(*make_libretranslate(base, "", options), {"x"}).error;
    EXPECT_TRUE(gone.starts_with(lt + " does not answer: ")) << gone;
    EXPECT_EQ(ask(*make_libretranslate("file:///etc/passwd", "", options), {"x"}).error,
              "LibreTranslate: \"file:///etc/passwd\" is not a web address (http://... or "
              "https://...).");
}

} // namespace
} // namespace lex
