/*
 * Runs a minihost host and session on behalf of a web page and answers each request with a status
 * and a JSON body. The constructor starts the session, opens the given file or a new document, and
 * filters the host's output lines. A command is depth-checked, parsed, checked word by word
 * against the allow list and then executed. Each reply first collects extension events and session
 * output into two logs that share one sequence counter, then returns the state with only the
 * entries newer than the page's since. Documents arrive as uploaded bytes and leave by download,
 * or by saveBack, which writes only to the file the studio started with.
 */
#include "Studio.h"

#include "StudioState.h"
#include "ToolCatalog.h"
#include "io/DocumentFile.h"
#include "io/FormatCommon_p.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace studio {

namespace {

using Json = nlohmann::json;

// What the page may have missed between two polls; older entries are dropped.
constexpr std::size_t kMaxLogged = 2000;
// Deeper JSON is no command: refused before parsing, so no parser recursion depends on the sender.
constexpr int kMaxJsonDepth = 16;
// Longer argument arrays are refused, so a command holds at most 65 words.
constexpr std::size_t kMaxArgs = 64;

// The state reports whether each of these extensions is loaded.
constexpr std::array<std::string_view, 3> kExtensionIds = {"Curvicraft_Tool_UI", "Curvicraft_Dialog_UI",
                                                          "Curvicraft_Utils_UI"};

// The commands of a session a page may send: everything but reading and writing files by name (the
// page sends and receives documents as bytes) and the panels' ready mode (the studio's panels say
// they are ready themselves).
constexpr std::array<std::string_view, 20> kAllowedCommands = {
    "new",   "select", "anchors", "print", "tool",   "press", "drag",  "release", "click",  "move",
    "zoom",  "view",   "undo",    "redo",  "answer", "menu",  "units", "panel",   "effect", "wait"};

std::string dump(const Json& j)
{
    // Invalid UTF-8, which can come from host output lines, is replaced instead of making dump
    // throw. Non-ASCII text stays as UTF-8 rather than being escaped.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json errorJson(const std::string& message)
{
    return Json{{"error", message}};
}

Reply error(int status, const std::string& message)
{
    return {status, dump(errorJson(message))};
}

// A word a command can take: no control characters but tab and line breaks (a NUL would cut it short).
bool plainWord(const std::string& w)
{
    return std::none_of(w.begin(), w.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        // C0 controls other than tab, LF and CR are refused, as is DEL. Bytes from 0x80 up pass,
        // so UTF-8 words are accepted: "a\x01b" is refused while "café" passes.
        return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f;
    });
}

std::string lower(std::string s)
{
    // The cast to unsigned char keeps negative chars out of std::tolower, where they would be
    // undefined.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An uploaded document's name: a plain file name ending in .svg or .json.
bool documentName(const std::string& name)
{
    // Names that are empty, longer than 255 bytes, "." or "..", or that hold a path separator are
    // refused, so an upload names no directory.
    if (name.empty() || name.size() > 255 || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos || !plainWord(name))
        return false;
    const std::string l = lower(name);
    // The extension test ignores case: "Logo.SVG" passes, while "plan.svg.txt" fails.
    return l.ends_with(".svg") || l.ends_with(".json");
}

} // namespace

bool Studio::commandAllowed(std::string_view name)
{
    // Matching is exact and case-sensitive, so "Undo" is refused.
    return std::find(kAllowedCommands.begin(), kAllowedCommands.end(), name) != kAllowedCommands.end();
}

Studio::Studio(StudioOptions options) : options_(std::move(options))
{
    host_ = std::make_unique<minihost::Host>(options_.host);
    // This callback sees every host output line. Panel-event lines are dropped because collect
    // logs those events from the extension framework. Cursor lines only update cursor_.
    host_->setOutput([this](const std::string& line) {
        // The panel events reach the page as events; the cursor is part of the state.
        if (line.starts_with("panel-event "))
            return;
        if (line.starts_with("cursor ")) {
            std::int32_t id = 0;
            // The number after "cursor " is parsed, so "cursor 1204" sets 1204. If it does not
            // parse, id stays 0 and the cursor becomes 0.
            std::from_chars(line.data() + 7, line.data() + line.size(), id);
            cursor_ = id;
            return;
        }
        log(lines_, {0, {}, {}, line});
    });
    // The session writes to out_ and err_, which collect drains into lines_.
    session_ = std::make_unique<minihost::Session>(*host_, out_, err_);
    const std::string name = options_.file.empty() ? std::string("studio") : options_.file.string();
    if (session_->start(name) != minihost::Session::kOk) {
        // The session's error text, without its trailing newlines, becomes the exception message.
        std::string why = err_.str();
        while (!why.empty() && why.back() == '\n')
            why.pop_back();
        throw StudioError(why);
    }
    session_->execute({"panel-ready", "manual"});
    if (options_.file.empty()) {
        session_->execute({"new"});
        documentName_ = "untitled.svg";
    } else {
        try {
            // A constructor that throws gets no destructor call, so the session is finished here
            // before rethrowing.
            host_->setDocument(minihost::DocumentFile::load(options_.file));
        } catch (const std::exception& e) {
            session_->finish();
            throw StudioError(e.what());
        }
        // file_ is set only for a document loaded from a path, which is what lets saveBack work.
        file_ = options_.file;
        documentName_ = options_.file.filename().string();
    }
    collect();
}

Studio::~Studio()
{
    // The session is finished and released before the host it was built on. The output callback is
    // cleared next, so a host line written during teardown cannot reach the callback, which
    // captures this.
    session_->finish();
    session_.reset();
    host_->setOutput(nullptr);
    host_.reset();
}

void Studio::log(std::deque<Logged>& to, Logged item)
{
    // Pre-increment makes the first entry 1, so since = 0 returns everything. The counter is
    // shared by both deques, so events and lines interleave in one order.
    item.seq = ++seq_;
    to.push_back(std::move(item));
    // One entry is dropped per push past the limit, so each deque holds at most 2000 entries; a
    // page polling with an older since loses those dropped.
    if (to.size() > kMaxLogged)
        to.pop_front();
}

void Studio::collect()
{
    minihost::ExtensionFramework& ext = host_->extensions();
    for (const auto& e : ext.dispatched())
        log(events_, {0, e.type, e.command, e.payload});
    // Clearing after the copy logs each dispatched event once.
    ext.clearDispatched();
    for (std::ostringstream* s : {&out_, &err_}) {
        const std::string text = s->str();
        std::size_t pos = 0;
        while (pos < text.size()) {
            // Text without a final newline still logs its last piece. "a\nb\n" gives "a" and "b"
            // with no empty line after, while "a\n\nb" gives "a", an empty line and "b".
            std::size_t end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            log(lines_, {0, {}, {}, text.substr(pos, end - pos)});
            pos = end + 1;
        }
        // str("") empties the buffer and clear() resets the stream's state flags, so later writes
        // are taken.
        s->str("");
        s->clear();
    }
}

std::string Studio::stateJson(std::uint64_t since)
{
    minihost::Host& h = *host_;
    Json j;
    j["seq"] = seq_;
    // file is null after an upload or when the studio started without a file, the same cases in
    // which saveBack refuses.
    j["file"] = file_ ? Json(file_->filename().string()) : Json(nullptr);
    j["name"] = documentName_;
    if (h.hasDocument()) {
        const minihost::Document& doc = h.document();
        j["document"] = {{"width", doc.width}, {"height", doc.height}, {"units", doc.units},
                         {"objects", documentObjects(doc)}};
        const CCRealPoint origin = h.viewOrigin();
        j["view"] = {{"zoom", h.zoom()}, {"left", origin.x}, {"top", origin.y}};
    } else {
        j["document"] = nullptr;
        // With no document the zoom is still reported, with a zero origin.
        j["view"] = {{"zoom", h.zoom()}, {"left", 0}, {"top", 0}};
    }
    Json tools = Json::array();
    for (const minihost::PaletteTool& t : minihost::paletteTools(h))
        tools.push_back({{"title", t.title}, {"tooltip", t.tooltip}, {"group", t.group}, {"toolset", t.toolset},
                         {"number", t.number}, {"icon", t.iconId}});
    j["tools"] = std::move(tools);
    Json menus = Json::array();
    for (const minihost::MenuCommand& m : minihost::menuCommands())
        menus.push_back({{"title", m.title}, {"group", m.group}, {"kind", m.kind}});
    j["menus"] = std::move(menus);
    // The title stays null unless a tool's handle matches the selection; if several match, the
    // last one wins.
    j["selectedTool"] = nullptr;
    if (CCToolHandle selected = h.selectedTool())
        for (const auto& t : h.tools())
            if (t.handle == selected)
                j["selectedTool"] = t.title;
    j["pressing"] = h.pressing();
    j["cursor"] = cursor_;
    const auto& ops = h.lastDrawing();
    j["drawing"] = drawingJson(ops);
    j["label"] = nullptr;
    // The label is reported only during a press, taken from the last text operation drawn.
    if (h.pressing())
        for (const auto& op : ops)
            if (op.kind == minihost::Host::DrawOp::Text)
                j["label"] = op.text;
    Json extensions = Json::object();
    for (std::string_view id : kExtensionIds)
        extensions[std::string(id)] = h.extensions().state(std::string(id)) == kCCExtensionLoaded;
    j["extensions"] = std::move(extensions);
    Json events = Json::array();
    for (const Logged& e : events_)
        if (e.seq > since)
            events.push_back({{"seq", e.seq}, {"type", e.type}, {"command", e.command}, {"payload", e.payload}});
    j["events"] = std::move(events);
    Json lines = Json::array();
    for (const Logged& l : lines_)
        if (l.seq > since)
            lines.push_back({{"seq", l.seq}, {"text", l.payload}});
    j["lines"] = std::move(lines);
    // The journal is asked for only when a document exists; without one, both flags are false.
    minihost::UndoJournal* journal = h.hasDocument() ? h.journal() : nullptr;
    j["canUndo"] = journal && journal->canUndo();
    j["canRedo"] = journal && journal->canRedo();
    return dump(j);
}

Reply Studio::withState(int status, std::uint64_t since, const std::string& error)
{
    collect();
    std::string state = stateJson(since);
    // The body is joined by hand so the state, already dumped as text, is embedded without being
    // parsed again. The error text is escaped through dump.
    std::string body = "{\"ok\":";
    body += error.empty() ? "true" : "false";
    if (!error.empty())
        body += ",\"error\":" + dump(Json(error));
    body += ",\"state\":" + state + "}";
    return {status, std::move(body)};
}

Reply Studio::state(std::uint64_t since)
{
    // Polling collects too, so session output reaches the page even when no commands are sent.
    collect();
    return {200, stateJson(since)};
}

Reply Studio::command(std::string_view body, std::uint64_t since)
{
    if (minihost::io::jsonNestingBeyond(body, kMaxJsonDepth))
        return error(400, "the command nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    // With exceptions off, bad JSON comes back as a discarded value instead of throwing.
    Json j = Json::parse(body, nullptr, false);
    if (j.is_discarded())
        return error(400, "the command is not JSON");
    if (!j.is_object() || !j.contains("command") || !j["command"].is_string())
        return error(400, "the command has no \"command\" text");
    // The command text becomes the first word and the args follow in order:
    // {"command":"zoom","args":["2"]} runs as zoom 2.
    minihost::Session::Words words{j["command"].get<std::string>()};
    if (j.contains("args")) {
        const Json& args = j["args"];
        if (!args.is_array() || args.size() > kMaxArgs)
            return error(400, "\"args\" must be an array of at most " + std::to_string(kMaxArgs) + " texts");
        for (const Json& a : args) {
            if (!a.is_string())
                return error(400, "\"args\" must hold texts only");
            words.push_back(a.get<std::string>());
        }
    }
    // The command word is checked along with its arguments.
    for (const std::string& w : words)
        if (!plainWord(w))
            return error(400, "a word of the command holds a control character");
    // open, save and render are refused like any other unlisted word, but the message points to
    // the file endpoints.
    if (!commandAllowed(words[0]))
        return error(403, "the studio does not run \"" + words[0] + "\"" +
                              (words[0] == "open" || words[0] == "save" || words[0] == "render"
                                   ? " (documents are opened and saved through /api/open and /api/save)"
                                   : ""));
    try {
        session_->execute(words);
    } catch (const std::exception& e) {
        // A failing command still returns the full state, with status 422 and the session's
        // message.
        return withState(422, since, minihost::Session::messageOf(e));
    }
    return withState(200, since);
}

Reply Studio::open(const std::string& name, std::string bytes, std::uint64_t since)
{
    // The name is checked before any bytes are parsed.
    if (!documentName(name))
        return error(400, "give the document's file name (ending in .svg or .json) as name=");
    // While the host reports a press in progress, the document is left as it is.
    if (host_->pressing())
        return error(409, "the mouse button is down (release first)");
    std::unique_ptr<minihost::Document> doc;
    try {
        doc = minihost::DocumentFile::read(std::move(bytes), name);
    } catch (const std::exception& e) {
        return withState(422, since, minihost::Session::messageOf(e));
    }
    // The current document is replaced only after the read succeeds, so a failed upload keeps it.
    host_->setDocument(std::move(doc));
    documentName_ = name;
    file_.reset(); // an uploaded document is saved by downloading it, never over the file served
    return withState(200, since);
}

Reply Studio::download(const std::string& format)
{
    if (format != "svg" && format != "json")
        return error(400, "format must be svg or json");
    if (!host_->hasDocument())
        return error(409, "no document is open");
    // The download name reuses the document's stem with the requested format: "plan.svg" asked for
    // as json is named "plan.json".
    std::string stem = std::filesystem::path(documentName_).stem().string();
    if (stem.empty())
        stem = "untitled";
    const std::string name = stem + "." + format;
    try {
        // A write failure returns 500 with no state attached.
        Reply r{200, minihost::DocumentFile::write(host_->document(), name)};
        r.contentType = format == "svg" ? "image/svg+xml" : "application/json";
        r.downloadName = name;
        return r;
    } catch (const std::exception& e) {
        return error(500, minihost::Session::messageOf(e));
    }
}

Reply Studio::saveBack(std::uint64_t since)
{
    if (!file_)
        return error(409, "the studio was started without a file, or another document was opened since; "
                          "download the document instead");
    if (host_->pressing())
        return error(409, "the mouse button is down (release first)");
    try {
        // The document is written to the path the studio was started with, and a line announces it
        // in the next poll.
        minihost::DocumentFile::save(host_->document(), *file_);
    } catch (const std::exception& e) {
        return withState(500, since, minihost::Session::messageOf(e));
    }
    log(lines_, {0, {}, {}, "saved " + file_->string()});
    return withState(200, since);
}

} // namespace studio
