// House rules checked over the game's sources.
//
// Node pointers: a class member or a global that points at a node holds a
// WeakPtr (or a RefPtr when it owns it), never a raw pointer. Raw node
// pointers are for parameters, return values and locals, which live for
// one call.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path Root = fs::path(MV_FIXTURES) / ".." / "..";

std::vector<fs::path> filesUnder(const fs::path& dir, std::initializer_list<const char*> extensions) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        for (const char* ext : extensions)
            if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
    return out;
}

// The text with comments and the contents of string and character literals
// blanked out, lines kept.
std::string withoutComments(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
            if (i < s.size()) out += '\n';
        } else if (s.compare(i, 2, "/*") == 0) {
            for (i += 2; i < s.size() && s.compare(i, 2, "*/") != 0; ++i)
                if (s[i] == '\n') out += '\n';
            ++i;
        } else if (s[i] == '"' || s[i] == '\'') {
            const char quote = s[i];
            out += quote;
            for (++i; i < s.size() && s[i] != quote && s[i] != '\n'; ++i)
                if (s[i] == '\\') ++i;
            out += quote;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Every class declared in the engine's and the game's headers that is a
// node: Node itself and whatever derives from one, however deep.
std::set<std::string> nodeClasses(const std::vector<fs::path>& headers) {
    const std::regex decl(R"(\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{)");
    const std::regex base(R"((?:public|protected|private)?\s*(?:\w+::)*(\w+)\s*(<[^>]*>)?)");
    std::map<std::string, std::vector<std::string>> bases;
    for (const fs::path& h : headers) {
        const std::string text = withoutComments(h);
        for (std::sregex_iterator it(text.begin(), text.end(), decl), end; it != end; ++it) {
            std::stringstream list((*it)[2]);
            std::string part;
            while (std::getline(list, part, ',')) {
                std::smatch m;
                if (!std::regex_search(part, m, base)) continue;
                std::string b = m[1];
                // GameLayer<T, Base> is its Base (Layer when none is named).
                if (b == "GameLayer") {
                    std::smatch arg;
                    const std::string args = m[2];
                    b = std::regex_search(args, arg, std::regex(R"(,\s*(?:\w+::)*(\w+))")) ? arg[1].str()
                                                                                           : "Layer";
                }
                bases[(*it)[1]].push_back(b);
            }
        }
    }
    std::set<std::string> nodes = {"Node"};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [cls, list] : bases)
            for (const std::string& b : list)
                if (nodes.count(b) && nodes.insert(cls).second) grew = true;
    }
    return nodes;
}

}  // namespace

TEST(HouseRules, TheGameHoldsNoRawNodePointerPastACall) {
    std::vector<fs::path> headers = filesUnder(Root / "engine" / "include", {".h"});
    std::vector<fs::path> game = filesUnder(Root / "Classes", {".h", ".cpp"});
    const std::vector<fs::path> platform = filesUnder(Root / "platform", {".h", ".cpp"});
    game.insert(game.end(), platform.begin(), platform.end());
    headers.insert(headers.end(), game.begin(), game.end());
    const std::set<std::string> nodes = nodeClasses(headers);
    ASSERT_TRUE(nodes.count("Sprite") && nodes.count("SettingPanel") && nodes.count("Phase1"))
        << "the class scan lost its way";

    // Members and globals are the statements directly in a class, a
    // namespace or the file (not in a function body) that have no parameter
    // list (a statement with one declares a function). Using, typedef and
    // friend statements name types, not storage.
    const std::regex raw(R"((?:^|[\s<,])(?:const\s+)?(?:\w+::)*(\w+)\s*\*)");
    const std::regex typeOnly(R"(^\s*(?:(?:public|protected|private)\s*:\s*)?(using|typedef|friend)\b)");
    const std::regex scopeHead(R"(\b(class|struct|union|namespace)\b)");
    std::vector<std::string> found;
    for (const fs::path& h : game) {
        // Braces holding no statement (initialisers, empty bodies) end one.
        const std::string text = std::regex_replace(withoutComments(h), std::regex(R"(\{[^{};]*\})"), ";");
        std::vector<bool> declScopes;  // per open brace: do members and globals live here?
        std::string st;
        int line = 1, stLine = 1;
        for (char c : text) {
            if (c == '{' || c == '}' || c == ';') {
                const bool here = declScopes.empty() || declScopes.back();
                if (c == '{')
                    declScopes.push_back(here && st.find('(') == std::string::npos &&
                                         std::regex_search(st, scopeHead));
                else if (c == '}' && !declScopes.empty())
                    declScopes.pop_back();
                else if (c == ';' && here && st.find('(') == std::string::npos &&
                         !std::regex_search(st, typeOnly))
                    for (std::sregex_iterator r(st.begin(), st.end(), raw), rend; r != rend; ++r)
                        if (nodes.count((*r)[1]))
                            found.push_back(fs::relative(h, Root).string() + ":" + std::to_string(stLine) +
                                            ": " + st.substr(st.find_first_not_of(" \n")));
                st.clear();
                stLine = line;
                continue;
            }
            if (c == '\n') ++line;
            if (st.find_first_not_of(" \n") == std::string::npos) stLine = line;
            st += c;
        }
    }
    EXPECT_TRUE(found.empty()) << "raw node pointers kept past a call (make them WeakPtr):\n"
                               << [&] {
                                      std::string all;
                                      for (const std::string& f : found) all += "  " + f + "\n";
                                      return all;
                                  }();
}

// Nodes and actions name themselves by their C++ class; a name written by
// hand can only go stale (a copied class keeping its model's name).
TEST(HouseRules, NoGameClassWritesItsOwnNameByHand) {
    const std::regex byHand(R"(\bclassName\s*\(\s*\)\s*const\s*(override|final))");
    std::vector<std::string> found;
    for (const fs::path& f : filesUnder(Root / "Classes", {".h", ".cpp"})) {
        const std::string text = withoutComments(f);
        if (std::regex_search(text, byHand)) found.push_back(fs::relative(f, Root).string());
    }
    EXPECT_TRUE(found.empty()) << "className() is automatic; drop the override in: " << [&] {
        std::string all;
        for (const std::string& f : found) all += f + " ";
        return all;
    }();
}
