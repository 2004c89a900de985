// The studio's server end to end: a real server on a free port of 127.0.0.1, spoken to over HTTP as the
// page does, with the document read back and compared with the same actions run as a session script.
#include "StudioServer.h"

#include "Host.h"
#include "Session.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <thread>

namespace {

using Json = nlohmann::json;
using testfiles::TempDir;

// The example document each Served studio opens by default and each session script opens first, so
// both sides of a comparison start from the same file.
const std::filesystem::path kSquare = std::filesystem::path(CURVICRAFT_SOURCE_DIR) / "examples" / "square.json";

// A studio serving `file` on a free port, and a client that carries its token.
class Served {
  public:
    // The initializers run in member declaration order: studio_ exists before server_ wraps it,
    // bind(0) takes a free port before the thread calls run(), and client_ is built only once
    // port_ holds that port.
    explicit Served(const std::filesystem::path& file = kSquare)
        : studio_(options(file)), server_(studio_), port_(server_.bind(0)), thread_([this] { server_.run(); }),
          client_("127.0.0.1", port_)
    {
        client_.set_read_timeout(60, 0);
        // Each request from client_ carries the server's token header; without it the server
        // answers 403, as the bad-requests test checks.
        client_.set_default_headers({{"X-Curvicraft-Token", server_.token()}});
        // The server thread may not be answering yet when this body runs, so the constructor polls
        // until a probe gets any reply, yielding between tries.
        while (!serverUp())
            std::this_thread::yield();
    }
    // The server is stopped before its thread is joined, so the join waits on a loop that has been
    // told to end; client_ and the other members are destroyed after this body.
    ~Served()
    {
        server_.stop();
        thread_.join();
    }

    httplib::Client& client() { return client_; }
    studio::StudioServer& server() { return server_; }

    // POST /api/command; the answer's JSON, with its status checked.
    Json command(const Json& words, int expected = 200)
    {
        // The first word is the command and the rest become args, so {"press", "100", "100"} posts
        // {"command":"press","args":["100","100"]}; args are always sent as strings.
        Json body{{"command", words[0]}, {"args", Json::array()}};
        for (std::size_t i = 1; i < words.size(); ++i)
            body["args"].push_back(words[i]);
        auto res = client_.Post("/api/command", body.dump(), "application/json");
        EXPECT_TRUE(res) << "no answer to " << body.dump();
        // With no answer there is no body to parse, so a null Json goes back and the failure is
        // already recorded.
        if (!res)
            return Json();
        // The status is compared with expected, 200 unless a caller passes a refusal code such as
        // 422; the body is then parsed, which throws if it is not JSON.
        EXPECT_EQ(res->status, expected) << body.dump() << " -> " << res->body;
        return Json::parse(res->body);
    }

    Json state()
    {
        auto res = client_.Get("/api/state");
        EXPECT_TRUE(res && res->status == 200);
        return res ? Json::parse(res->body) : Json();
    }

    std::string download(const char* format)
    {
        // The format goes into the query as given; callers pass plain words such as json or svg.
        auto res = client_.Get(std::string("/api/save?format=") + format);
        EXPECT_TRUE(res && res->status == 200);
        return res ? res->body : "";
    }

  private:
    static studio::StudioOptions options(const std::filesystem::path& file)
    {
        studio::StudioOptions o;
        o.file = file;
        return o;
    }
    // A separate client per probe keeps client_ untouched; any reply, whatever its status, makes
    // the Result true and so counts as the server being up.
    bool serverUp()
    {
        httplib::Client probe("127.0.0.1", port_);
        probe.set_default_headers({{"X-Curvicraft-Token", server_.token()}});
        return static_cast<bool>(probe.Get("/api/state"));
    }

    studio::Studio studio_;
    studio::StudioServer server_;
    int port_;
    std::thread thread_;
    // Declared last so it is built after port_ is known, and destroyed first, after the server has
    // stopped.
    httplib::Client client_;
};

// The document a session script leaves, as JSON text (the host of the studio must be gone by then).
std::string scriptResult(const std::string& script)
{
    TempDir dir;
    // The script is wrapped in an open of the example and a save of out.json, which is then read
    // back from the same temporary directory.
    testfiles::writeFile(dir / "run.play", "open " + kSquare.string() + "\n" + script + "save out.json\n");
    // A fresh host per call, so the script runs on a document with no state from any studio.
    minihost::Host host;
    std::ostringstream out, err;
    minihost::Session session(host, out, err);
    // A nonzero result fails the test with the session's error text attached.
    EXPECT_EQ(session.runFile(dir / "run.play"), 0) << err.str();
    return testfiles::readFile(dir / "out.json");
}

TEST(Studio, RoundFilletDragIsTheSessionScriptsDrag)
{
    // Declared outside the block so the Served studio is destroyed, server stopped and thread
    // joined, before scriptResult runs, as that function requires.
    std::string studioJson;
    {
        Served s;
        s.command({"select", "all"});
        Json tool = s.command({"tool", "Round Fillet tool"});
        EXPECT_EQ(tool["state"]["selectedTool"], "Round Fillet tool");
        EXPECT_EQ(tool["state"]["extensions"]["Curvicraft_Tool_UI"], true);
        s.command({"press", "100", "100"});
        Json mid = s.command({"drag", "80", "80"});
        EXPECT_EQ(mid["state"]["label"], "20 pt");
        EXPECT_TRUE(mid["state"]["pressing"]);
        bool labelDrawn = false;
        // The label must appear twice: as state and as a text operation in the drawing list.
        for (const Json& op : mid["state"]["drawing"])
            labelDrawn = labelDrawn || (op["kind"] == "text" && op["text"] == "20 pt");
        EXPECT_TRUE(labelDrawn);
        Json done = s.command({"release", "80", "80"});
        EXPECT_FALSE(done["state"]["pressing"]);
        EXPECT_TRUE(done["state"]["canUndo"]);
        // The tool told its panel the radius it used.
        bool sent = false;
        // A loose match: any SendData whose payload contains "20" counts.
        for (const Json& e : done["state"]["events"])
            sent = sent || (e["command"] == "SendData" &&
                            e["payload"].get<std::string>().find("20") != std::string::npos);
        EXPECT_TRUE(sent) << done["state"]["events"].dump();
        studioJson = s.download("json");
    }
    // The same actions as script lines; equal JSON text means the HTTP path and the session path
    // leave the same document.
    EXPECT_EQ(studioJson, scriptResult("select all\ntool \"Round Fillet tool\"\npress 100 100\ndrag 80 80\n"
                                       "release 80 80\n"));
}

TEST(Studio, SmartRoundingDialogThroughItsPanelEvents)
{
    std::string studioJson;
    {
        Served s;
        s.command({"select", "square"});
        const std::string before = s.download("json");
        Json opened = s.command({"menu", "Smart Rounding..."});
        EXPECT_EQ(opened["state"]["extensions"]["Curvicraft_Dialog_UI"], true);
        // The panel says it has loaded; the plug-in answers with the dialog's ranges and values.
        Json ready = s.command({"panel", "com.adobe.csxs.events.CurvicraftDialog_PanelReady", ""});
        std::vector<std::string> commands;
        for (const Json& e : ready["state"]["events"])
            commands.push_back(e["command"]);
        // Order matters here: minimum values, maximum values, then the data.
        EXPECT_EQ(commands, (std::vector<std::string>{"SendMinValues", "SendMaxValues", "SendData"}));
        s.command({"panel", "com.adobe.csxs.events.CurvicraftDialog_UpdateClicked",
                   "<payload><dailog_index>0</dailog_index><phase>2</phase><totsu_length>10</totsu_length>"
                   "<preview>1</preview></payload>"});
        // After this second UpdateClicked, with phase 1, the dialog extension reads false.
        Json ok = s.command({"panel", "com.adobe.csxs.events.CurvicraftDialog_UpdateClicked",
                             "<payload><dailog_index>0</dailog_index><phase>1</phase></payload>"});
        EXPECT_EQ(ok["state"]["extensions"]["Curvicraft_Dialog_UI"], false);
        studioJson = s.download("json");
        s.command({"undo"});
        // The whole dialog, preview included, must reverse with a single undo.
        EXPECT_EQ(s.download("json"), before) << "the dialog is one undo step";
    }
    EXPECT_EQ(studioJson,
              scriptResult("select square\nmenu \"Smart Rounding...\"\n"
                           "panel com.adobe.csxs.events.CurvicraftDialog_UpdateClicked \"<payload><dailog_index>0"
                           "</dailog_index><phase>2</phase><totsu_length>10</totsu_length><preview>1</preview>"
                           "</payload>\"\npanel com.adobe.csxs.events.CurvicraftDialog_UpdateClicked \"<payload>"
                           "<dailog_index>0</dailog_index><phase>1</phase></payload>\"\n"));
}

TEST(Studio, BadRequestsAreAnsweredAndTheServerGoesOn)
{
    // The requests in the array below are all sent while it is being initialized, in order,
    // against this one server; checking comes afterwards.
    Served s;
    const std::string token = s.server().token();
    // This client has no token header, so each of its requests must be refused unless the token is
    // in the query.
    httplib::Client bare("127.0.0.1", s.server().port());
    struct Case {
        const char* what;
        httplib::Result result;
        int status;
    };
    httplib::Client wrongToken("127.0.0.1", s.server().port());
    wrongToken.set_default_headers({{"X-Curvicraft-Token", token + "0"}});
    httplib::Client rebound("127.0.0.1", s.server().port());
    // Right token, but a Host header naming another host; the server is expected to refuse it with
    // 403.
    rebound.set_default_headers({{"X-Curvicraft-Token", token}, {"Host", "attacker.example:80"}});
    // One hundred thousand opening brackets: nesting that the server must refuse with 400.
    const std::string deep(100000, '[');
    Case cases[] = {
        {"no token", bare.Get("/api/state"), 403},
        {"page without token", bare.Get("/"), 403},
        {"token in the query", bare.Get(("/api/state?token=" + token).c_str()), 200},
        {"wrong token", wrongToken.Get("/api/state"), 403},
        {"another host name", rebound.Get("/api/state"), 403},
        {"not JSON", s.client().Post("/api/command", "{\"command\":", "application/json"), 400},
        {"deep nesting", s.client().Post("/api/command", deep, "application/json"), 400},
        {"no command", s.client().Post("/api/command", "{\"args\":[]}", "application/json"), 400},
        {"args not texts", s.client().Post("/api/command", "{\"command\":\"zoom\",\"args\":[2]}", "application/json"),
         400},
        {"control character",
         s.client().Post("/api/command", "{\"command\":\"select\",\"args\":[\"a\\u0000b\"]}", "application/json"), 400},
        {"file command", s.client().Post("/api/command", "{\"command\":\"save\",\"args\":[\"/tmp/x.svg\"]}",
                                         "application/json"),
         403},
        {"unknown command", s.client().Post("/api/command", "{\"command\":\"frobnicate\"}", "application/json"), 403},
        {"command failing", s.client().Post("/api/command", "{\"command\":\"undo\"}", "application/json"), 422},
        {"too large", s.client().Post("/api/command", std::string(studio::kMaxRequestBytes + 1, ' '), "text/plain"),
         413},
        {"upload without name", s.client().Post("/api/open", "{}", "application/json"), 400},
        {"upload named with a path", s.client().Post("/api/open?name=..%2Fx.svg", "<svg/>", "image/svg+xml"), 400},
        {"bad format", s.client().Get("/api/save?format=pdf"), 400},
        {"no such page", s.client().Get("/nothing-here"), 404},
    };
    for (Case& c : cases) {
        // A body announced too large is answered before it is read; the sender may see the connection
        // closed while it still writes instead of the answer.
        if (c.status == 413 && !c.result)
            continue;
        ASSERT_TRUE(c.result) << c.what;
        EXPECT_EQ(c.result->status, c.status) << c.what << ": " << c.result->body;
        if (c.status != 200) {
            // With exceptions off, a body that is not JSON parses to a discarded value that
            // contains no "error", so it fails this check instead of throwing.
            EXPECT_TRUE(Json::parse(c.result->body, nullptr, false).contains("error")) << c.what;
        }
    }
    // After all the refusals a normal command still succeeds, so none of them stopped the server.
    Json after = s.command({"zoom", "2"});
    EXPECT_EQ(after["state"]["view"]["zoom"], 2.0);
}

TEST(Studio, OpenSaveAndDownloadKeepFilesAsTheyWere)
{
    TempDir dir;
    const auto file = dir / "square.json";
    // The studio works on a copy, so the save below never writes over the example.
    testfiles::writeFile(file, testfiles::readFile(kSquare));
    Served s(file);

    // Save writes the document as the studio holds it, in the file's own kind.
    s.command({"select", "all"});
    const std::string untouched = s.download("json");
    s.command({"tool", "Round Fillet tool"});
    s.command({"press", "100", "100"});
    s.command({"drag", "90", "90"});
    s.command({"release", "90", "90"});
    const std::string edited = s.download("json");
    EXPECT_NE(edited, untouched);
    // An empty POST to /api/save writes the document back to the file it was opened from.
    auto saved = s.client().Post("/api/save", "", "text/plain");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 200) << saved->body;
    const std::string original = testfiles::readFile(file);
    // The saved file and the downloaded JSON match byte for byte.
    EXPECT_EQ(original, edited);

    // A broken upload is refused naming the upload and the place; the document stays.
    auto broken = s.client().Post("/api/open?name=logo.svg", "<svg><path d='M0 0 L</svg", "image/svg+xml");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->status, 422);
    const std::string why = Json::parse(broken->body)["error"];
    EXPECT_NE(why.find("logo.svg"), std::string::npos) << why;
    // The refused upload left the document exactly as saved.
    EXPECT_EQ(s.download("json"), original);

    // A good one replaces it; Save then has nothing to write back to, and downloads carry its name.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50\" height=\"40\">"
                            "<path id=\"tri\" d=\"M0 0 L50 0 L25 40 Z\"/></svg>";
    auto opened = s.client().Post("/api/open?name=tri.svg", svg, "image/svg+xml");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->status, 200) << opened->body;
    Json st = Json::parse(opened->body)["state"];
    // An uploaded document has no file, which is why the next save is answered 409 and the copy on
    // disk stays as it was.
    EXPECT_TRUE(st["file"].is_null());
    ASSERT_EQ(st["document"]["objects"].size(), 1u);
    EXPECT_EQ(st["document"]["objects"][0]["id"], "tri");
    EXPECT_EQ(st["document"]["objects"][0]["segments"].size(), 3u);
    auto again = s.client().Post("/api/save", "", "text/plain");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 409);
    EXPECT_EQ(testfiles::readFile(file), original);
    auto download = s.client().Get("/api/save?format=svg");
    ASSERT_TRUE(download);
    EXPECT_EQ(download->get_header_value("Content-Disposition"), "attachment; filename=\"tri.svg\"");
    // The download must return the uploaded SVG text unchanged.
    EXPECT_EQ(download->body, svg) << "an untouched SVG comes back as it went in";
}

// The page pans and zooms the host's view; the tools draw in it, 16 pixels right of and below the cursor.
TEST(Studio, ViewAndZoomPlaceTheAnnotations)
{
    Served s;
    s.command({"select", "all"});
    s.command({"tool", "Round Fillet tool"});
    s.command({"zoom", "2"});
    Json panned = s.command({"view", "50", "150"});
    // The view now reports zoom 2 with left 50 and top 150.
    EXPECT_EQ(panned["state"]["view"], (Json{{"zoom", 2.0}, {"left", 50.0}, {"top", 150.0}}));
    s.command({"press", "100", "100"});
    Json mid = s.command({"drag", "80", "80"});
    Json rect;
    for (const Json& op : mid["state"]["drawing"])
        if (op["kind"] == "rect")
            rect = op["values"];
    ASSERT_FALSE(rect.is_null()) << mid["state"]["drawing"].dump();
    // The x value is the pointer's x minus the view's left, times the zoom, plus 16: (80 - 50) * 2
    // + 16 = 76.
    EXPECT_EQ(rect[0], (80 - 50) * 2 + 16);
    // For y only a lower bound is checked: (150 - 80) * 2 + 16 = 156, top minus pointer y, times
    // the zoom, plus 16.
    EXPECT_GE(rect[1].get<int>(), (150 - 80) * 2 + 16);
    s.command({"release", "80", "80"});
    // A view argument that is not a number is answered 422.
    s.command({"view", "a", "0"}, 422);

    // The host's own tool: the plug-in's tool is deselected and closes its panel.
    Json none = s.command({"tool", "none"});
    EXPECT_TRUE(none["state"]["selectedTool"].is_null());
    ASSERT_FALSE(none["state"]["events"].empty());
    EXPECT_EQ(none["state"]["events"].back()["command"], "CloseUI");
    // With no plug-in tool selected, a press fails with 422.
    s.command({"press", "100", "100"}, 422);
}

TEST(Studio, StartingFailsWithTheFileNamed)
{
    TempDir dir;
    testfiles::writeFile(dir / "bad.json", "{\"width\": ");
    studio::StudioOptions o;
    o.file = dir / "bad.json";
    // The Studio is built directly, with no server, and must throw a StudioError whose text names
    // the broken file.
    try {
        studio::Studio s(o);
        FAIL() << "a broken file started the studio";
    } catch (const studio::StudioError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
    }
}

} // namespace
